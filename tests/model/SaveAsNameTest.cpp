// The name Save As writes: ".ep" added to a name without an extension, and
// whether a file of the added name must be asked about.
#include <gtest/gtest.h>

#include "model/SaveAsName.h"
#include "support/TempFiles.h"

using namespace corvane;

// The extension is looked for in the last part of the path alone: the dot in old.files belongs to
// a folder, and the leading dot of .house begins a name, so both still get ".ep". Case is not
// compared, so ".EP" stays. A path ending in a slash, or an empty one, has no file name to extend
// and comes back unchanged.
TEST(SaveAsName, ANameWithoutAnExtensionGetsEpAndAnyOtherIsKeptAsTyped) {
    struct Case {
        const char* typed;
        const char* written;
    };
    const Case cases[] = {
        {"/home/d/house", "/home/d/house.ep"},
        {"/home/d/house.ep", "/home/d/house.ep"},
        {"/home/d/house.v2", "/home/d/house.v2"},
        {"/home/d/house.EP", "/home/d/house.EP"},
        {"/home/d/old.files/house", "/home/d/old.files/house.ep"},
        {"/home/d/.house", "/home/d/.house.ep"},
        {"house", "house.ep"},
        {"/home/d/", "/home/d/"},
        {"", ""},
    };
    for (const Case& c : cases) {
        const SaveAsName name = EpisodeSaveAsName(c.typed);
        EXPECT_EQ(name.path, c.written) << c.typed;
        // For the added names this holds while no such file exists on the machine that runs the
        // test.
        EXPECT_FALSE(name.askToReplace) << c.typed;
    }
}

TEST(SaveAsName, AnAddedNameThatExistsIsAskedAboutATypedOneIsNot) {
    test::TempDir dir{"corvane-save-as-name"};
    const std::string base = (dir.path() / "house").string();
    test::WriteFile(dir.path() / "house.ep", std::string("x"));
    test::WriteFile(dir.path() / "kept.v2", std::string("x"));
    EXPECT_TRUE(EpisodeSaveAsName(base).askToReplace);
    EXPECT_FALSE(EpisodeSaveAsName(base + ".ep").askToReplace) << "the save dialog asked about it";
    EXPECT_FALSE(EpisodeSaveAsName((dir.path() / "kept.v2").string()).askToReplace);
    EXPECT_FALSE(EpisodeSaveAsName((dir.path() / "other").string()).askToReplace);
    // A folder that has the added name counts as existing too, just as a file does.
    std::filesystem::create_directory(dir.path() / "folder.ep");
    EXPECT_TRUE(EpisodeSaveAsName((dir.path() / "folder").string()).askToReplace);
}
