// The soak: a seeded random driver that works the main window, its five pages
// and the Image Editor through their real widgets, as a user could: clicks on
// every button, list and tab, strokes on the grids, typing into every edit and
// grid cell (garbage included), spinner extremes, confirmations answered both
// ways, clipboard pictures, episode switches, saves and re-opens. After every
// action the model must hold together; after every save the file must read
// back whole and hold what the editor holds.
//
// Environment:
//   CORVANE_SOAK_SEED      first seed (default 1); each round takes the next
//   CORVANE_SOAK_ACTIONS   actions per round, each round on a fresh window (default 1500)
//   CORVANE_SOAK_SECONDS   time for all rounds together (default 40); the
//                          round in progress stops when it is used up
//   CORVANE_SOAK_ROUNDS    at most this many rounds (default: as many as the time allows)
//   CORVANE_SOAK_TRACE     set: every action is printed as it runs
// A failure names its seed and action and the variables that replay it.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include "MainWindowDriver.h"
#include "widgets/GridView.h"
#include "model/DocumentHistory.h"
#include "model/EpisodeFile.h"
#include "imageeditor/ImageEditor.h"
#include "model/Picture.h"
#include "imageeditor/PictureText.h"
#include "widgets/ImageControl.h"
#include "imageeditor/ui/ImageEditorWindow.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

using namespace corvane;
using namespace corvane::test;

namespace {

// ---- where the soak is, for a crash report ----

volatile std::sig_atomic_t g_seed = 0;
// Stays at -1 before the first action and again after the last round, which keeps SayWhere()
// silent outside the soak.
volatile long g_action = -1;

void SayWhere() {
    char line[200];
    // Actions count from 0, so a stop at action 41 needs 42 actions to replay.
    const int n = std::snprintf(line, sizeof line,
                                "\nsoak: stopped in seed %ld at action %ld; replay with CORVANE_SOAK_SEED=%ld "
                                "CORVANE_SOAK_ACTIONS=%ld CORVANE_SOAK_ROUNDS=1 CORVANE_SOAK_SECONDS=100000\n",
                                static_cast<long>(g_seed), g_action, static_cast<long>(g_seed), g_action + 1);
    // Writes straight to the standard error descriptor, so the line does not wait in a stream
    // buffer that a dying process may not flush.
    if (n > 0 && g_action >= 0) (void)!::write(2, line, static_cast<std::size_t>(n));
}

// Restoring the default action and raising the signal again lets the process end by that same
// signal, so the caller sees the real cause of death.
void OnFatalSignal(int signal) {
    SayWhere();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// The offscreen platform says so at every raise() of the animation window.
QtMessageHandler g_previousHandler = nullptr;
// Only this exact message is dropped. Others go to the handler that was installed before, which
// the test stores when it installs this one.
void QuietRaise(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message == QLatin1String("This plugin does not support raise()")) return;
    if (g_previousHandler != nullptr) g_previousHandler(type, context, message);
}

// Unset and empty variables give the fallback. Text without a leading number gives 0, which for
// CORVANE_SOAK_ROUNDS means no limit.
long EnvNumber(const char* name, long fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != 0 ? std::strtol(value, nullptr, 10) : fallback;
}

// ---- the model checks ----

bool Terminated(const std::uint8_t* bytes, std::size_t size) { return std::memchr(bytes, 0, size) != nullptr; }

// What must hold after every action; an empty string when it does.
std::string ModelFault(const EditorModel& m) {
    // Both ends are allowed. Each count is checked before the loop that indexes with it, so a bad
    // count is reported and not followed out of the array.
    auto within = [](long v, long lo, long hi) { return v >= lo && v <= hi; };
    if (!within(m.episodeCount, 0, kMaxEpisodes)) return "episodeCount " + std::to_string(m.episodeCount);
    for (int i = 0; i < m.episodeCount; ++i) {
        // The name array has one byte more than the longest name, and that last byte must stay
        // zero.
        if (m.episodes[i].name[kNameLength] != 0) return "episode " + std::to_string(i) + " name not terminated";
        if (!within(m.episodes[i].length, 0, kEpisodeDataCapacity))
            return "episode " + std::to_string(i) + " length " + std::to_string(m.episodes[i].length);
    }
    if (!within(m.levelCount, 0, kMaxLevels)) return "levelCount " + std::to_string(m.levelCount);
    if (!within(m.wallCount, 0, kMaxWalls)) return "wallCount " + std::to_string(m.wallCount);
    if (!within(m.objectCount, 0, kMaxObjects)) return "objectCount " + std::to_string(m.objectCount);
    // A view as long as the whole buffer means that no terminating zero was found in it.
    if (FileNameView(m).size() >= static_cast<std::size_t>(kFileNameBytes)) return "file name not terminated";
    for (int i = 0; i < m.levelCount; ++i) {
        const LevelRecord& level = m.levels[i];
        const std::string at = "level " + std::to_string(i) + ": ";
        if (level.name[kNameLength] != 0) return at + "name not terminated";
        if (!Terminated(level.text, sizeof level.text)) return at + "text not terminated";
        // Story levels have no map to check, so the size, placed objects and cells are looked at
        // for action levels only.
        if (level.kind != LevelKind::Action) continue;
        // The width must be at least 1 but the height may be 0: a 5 x 0 map passes, a 0 x 5 map
        // does not.
        if (!within(level.width, 1, kMaxMapDimension) || !within(level.height, 0, kMaxMapDimension))
            return at + "map size " + std::to_string(level.width) + " x " + std::to_string(level.height);
        if (!within(level.placedCount, 0, kMaxPlaced)) return at + "placedCount " + std::to_string(level.placedCount);
        // The loops rely on the size check above to stay inside the cell array. Only values above
        // 127 are faults; negative ones pass, and StoredDifference() treats them all alike.
        for (int x = 0; x < level.width; ++x)
            for (int y = 0; y < level.height; ++y)
                for (WallCode v : {level.cells[x][y].leftWall, level.cells[x][y].topWall})
                    if (v > 127)
                        return at + "edge value " + std::to_string(v) + " at " + std::to_string(x) + "," +
                               std::to_string(y);
    }
    for (int i = 0; i < m.wallCount; ++i) {
        // The corner picture counts only while its flag is set, so bytes left in an unused one are
        // no fault.
        if (!PictureFitsSlot(m.walls[i].image)) return "wall " + std::to_string(i) + " picture beyond its slot";
        if (m.walls[i].useCornerImage && !PictureFitsSlot(m.walls[i].cornerImage))
            return "wall " + std::to_string(i) + " corner picture beyond its slot";
    }
    for (int i = 0; i < m.objectCount; ++i) {
        const ObjectRecord& o = m.objects[i];
        if (!within(o.pictureCount, 0, kMaxPictures)) return "object " + std::to_string(i) + " pictureCount";
        for (int k = 0; k < o.pictureCount; ++k)
            if (!PictureFitsSlot(o.pictures[k].picture))
                return "object " + std::to_string(i) + " picture " + std::to_string(k) + " beyond its slot";
    }
    return {};
}

// The first difference between the editor's working tables and the tables
// read back from its file, in what the format stores.
std::string StoredDifference(const EditorModel& a, const EditorModel& b) {
    // Here a is the editor's model and b the one read back. Unequal counts end the comparison
    // before any element is compared, so both sides have every index that is visited.
    auto same = [](const void* x, const void* y, std::size_t n) { return std::memcmp(x, y, n) == 0; };
    // Any negative edge value means the same to the format, so -1 and -5 compare as equal.
    auto edge = [](WallCode v) { return v < 0 ? -1 : static_cast<int>(v); };
    if (a.levelCount != b.levelCount) return "levelCount " + std::to_string(a.levelCount) + " held, " + std::to_string(b.levelCount) + " saved";
    for (int i = 0; i < a.levelCount; ++i) {
        const LevelRecord& p = a.levels[i];
        const LevelRecord& q = b.levels[i];
        const std::string at = "level " + std::to_string(i) + " ";
        if (NameView(p.name) != NameView(q.name)) return at + "name";
        // Kinds are compared only as action or not action.
        if ((p.kind != LevelKind::Action) != (q.kind != LevelKind::Action)) return at + "kind";
        if (p.kind != LevelKind::Action) {
            if (TextView(p) != TextView(q)) return at + "text";
            continue;
        }
        // From here on only the cells inside width x height matter, and both sizes must agree
        // before those cells are walked.
        if (p.width != q.width || p.height != q.height) return at + "size";
        for (int x = 0; x < p.width; ++x)
            for (int y = 0; y < p.height; ++y)
                if (edge(p.cells[x][y].leftWall) != edge(q.cells[x][y].leftWall) ||
                    edge(p.cells[x][y].topWall) != edge(q.cells[x][y].topWall))
                    return at + "cell " + std::to_string(x) + "," + std::to_string(y);
        // Each placed object takes 3 bytes, so 4 of them compare 12 bytes and whatever lies behind
        // them in the array is ignored.
        if (p.placedCount != q.placedCount || !same(p.placed, q.placed, 3 * static_cast<std::size_t>(p.placedCount)))
            return at + "placed";
        // One byte is stored for each grey. A held value of 300 is expected back as 300 & 0xFF =
        // 44.
        if ((p.ceilingColor & 0xFF) != q.ceilingColor || (p.floorColor & 0xFF) != q.floorColor) return at + "greys";
    }
    if (a.wallCount != b.wallCount) return "wallCount " + std::to_string(a.wallCount) + " held, " + std::to_string(b.wallCount) + " saved";
    for (int i = 0; i < a.wallCount; ++i) {
        const WallRecord& p = a.walls[i];
        const WallRecord& q = b.walls[i];
        // The length comes from the picture's own header, so leftover bytes behind the picture in
        // its slot do not count as a difference.
        if (!same(p.image, q.image, static_cast<std::size_t>(PictureLength(p.image))))
            return "wall " + std::to_string(i) + " picture";
        if ((p.useCornerImage != 0) != (q.useCornerImage != 0)) return "wall " + std::to_string(i) + " corner flag";
        if (p.useCornerImage && !same(p.cornerImage, q.cornerImage, static_cast<std::size_t>(PictureLength(p.cornerImage))))
            return "wall " + std::to_string(i) + " corner picture";
    }
    if (a.objectCount != b.objectCount) return "objectCount " + std::to_string(a.objectCount) + " held, " + std::to_string(b.objectCount) + " saved";
    for (int i = 0; i < a.objectCount; ++i) {
        const ObjectRecord& p = a.objects[i];
        const ObjectRecord& q = b.objects[i];
        const std::string at = "object " + std::to_string(i) + " ";
        if (!same(p.params, q.params, sizeof p.params)) return at + "parameters";
        int stored = 0;
        for (int f = 0; f < kFrameCount; ++f) {
            // Frames number the pictures from 1, with 0 for none. A frame beyond the picture count
            // is expected back as 0: with 3 pictures, frame 7 becomes 0.
            const int frame = p.frames[f] >= 0 && p.frames[f] <= p.pictureCount ? p.frames[f] : 0;
            if (frame != q.frames[f]) return at + "frame " + std::to_string(f);
            stored = std::max(stored, frame);
        }
        // Pictures above the highest one a frame uses are not stored. An object with 5 pictures
        // whose frames reach only to 3 comes back with 3.
        if (q.pictureCount != stored) return at + "pictureCount";
        // Compares the four bytes in front of each picture together with its used bytes, which
        // relies on the picture lying directly behind them in the record.
        for (int k = 0; k < stored; ++k)
            if (!same(&p.pictures[k], &q.pictures[k], 4 + static_cast<std::size_t>(PictureLength(p.pictures[k].picture))))
                return at + "picture " + std::to_string(k);
    }
    return {};
}

// ---- random input ----

QString RandomText(std::mt19937& rng, int maxLength) {
    static const char16_t kOdd[] = {u'\u00e9', u'\u00ff', u'\u20ac', u'\u65e5', u'\t', u'\n', u'\r', u'"', u'\\', u'\u0001'};
    // The length runs from 0 to maxLength, so empty text occurs too. Of ten characters about six
    // are letters, two digits, one comes from the odd list and one is a space, sign or separator.
    const int length = std::uniform_int_distribution<int>(0, maxLength)(rng);
    QString text;
    for (int i = 0; i < length; ++i) {
        const int kind = static_cast<int>(rng() % 10);
        if (kind < 6)
            text += QChar(static_cast<char16_t>(u'a' + rng() % 26));
        else if (kind < 8)
            text += QChar(static_cast<char16_t>(u'0' + rng() % 10));
        else if (kind < 9)
            text += QChar(kOdd[rng() % std::size(kOdd)]);
        else
            text += QLatin1Char(" -+.,x"[rng() % 6]);
    }
    return text;
}

// A picture as clipboard text: whole, cut short, in other notations, or none at all.
QString RandomPictureText(std::mt19937& rng) {
    PictureSlot slot{};
    // One picture in four may be up to 127 on a side, the others up to 24, so that many fit a slot
    // and some claim more than it holds.
    const int side = rng() % 4 == 0 ? 127 : 24;
    // The width sits in the upper seven bits and a flag in the lowest: width 24 with the flag set
    // gives 24 * 2 + 1 = 49. The next byte keeps the height in its lower seven bits and its flag
    // in the top one.
    slot[0] = static_cast<std::uint8_t>((rng() % (side + 1)) << 1 | (rng() % 2));
    slot[1] = static_cast<std::uint8_t>((rng() % (side + 1)) | (rng() % 2) << 7);
    // A header can claim more bytes than the slot has, so filling stops at the slot's capacity.
    const int length = std::min(PictureLength(slot), kPictureCapacity);
    for (int i = 2; i < length; ++i) slot[i] = static_cast<std::uint8_t>(rng());
    std::string text;
    WritePictureText(slot, text);
    // Half of the draws, 3 to 5, keep the text whole. Draw 1 puts a second notation in front: a
    // first byte of 49 gives "0x49, 0" and then the text.
    switch (rng() % 6) {
        case 0: text.resize(text.size() / 2); break;                          // cut short
        case 1: text = "0x" + std::to_string(slot[0]) + ", 0" + text; break;  // other notations
        case 2: return RandomText(rng, 60);
        default: break;
    }
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Typing, character by character: keys for what a keyboard has keys for, the
// bare character for the rest (as an input method delivers it).
void TypeKeys(QWidget* widget, const QString& text) {
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x20 && u < 0x7F) {
            QTest::keyClick(widget, static_cast<char>(u));
        } else if (u == u'\n' || u == u'\r') {
            // Both line characters become the Return key, so a carriage return followed by a line
            // feed presses it twice.
            QTest::keyClick(widget, Qt::Key_Return);
        } else if (u == u'\t') {
            // Tab may move the focus away, yet the later characters still go to the widget that
            // was passed in.
            QTest::keyClick(widget, Qt::Key_Tab);
        } else {
            // Key code 0 with a text stands for a character that no key is pressed for, so only
            // the text can have an effect.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(widget, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(widget, &release);
        }
    }
}

// Drives one window for one round. Run() repeats OneAction() and Check(), and on watched actions
// also UndoAndRedo() or Unchanged(); the Image Editor's sessions start from the event filter,
// inside the click that opened it. Choices are drawn from the one generator rng_, so adding,
// dropping or reordering a draw changes what a seed does from there on. The first Fail() ends the
// round. It must be destroyed before the window it drives, whose reference it holds.
class Soak : public QObject {
public:
    Soak(MainWindowDriver& window, std::uint32_t seed, const QString& folder)
        : w_(window), rng_(seed), seed_(seed), folder_(folder), readback_(AllocateModel()) {
        ResetModelSelections(*readback_);
        editor_ = &w_.form.ImageEditor();
        // The editor window lives as long as the main window, so one filter sees each of its
        // sessions. Qt drops the filter when this object is destroyed.
        editor_->installEventFilter(this);
        // Two names let Save As move the document between files and let Open find a file other
        // than the current one.
        files_ = {folder_ + "/soak.ep", folder_ + "/soak-copy.ep"};
    }

    // Runs up to `actions` actions or until `deadline`; false on a finding.
    bool Run(long actions, std::chrono::steady_clock::time_point deadline) {
        for (action_ = 0; action_ < actions && failure_.empty(); ++action_) {
            // The time is looked at only between actions, so an action that has begun is finished
            // and checked.
            if (std::chrono::steady_clock::now() >= deadline) break;
            // Kept outside the object too, where the signal handler can read it.
            g_action = action_;
            // Every third action is watched: one that makes one step is taken
            // back and done again with Ctrl+Z and Ctrl+Y; one that makes none
            // leaves the document as it was.
            const DocumentHistory& history = *w_.form.History();
            const bool watched = action_ % 3 == 0;
            const std::int32_t steps = history.UndoCount();
            const std::uint64_t generation = history.Generation();
            // The copy has to be taken before the action, since it is what Ctrl+Z must bring back.
            if (watched) CopyUsedParts(*before_, w_.Model());
            // Cleared for every action. Clicking in the episode list and the file commands set it,
            // because they may store or replace tables without recording a step.
            storing_ = false;
            OneAction();
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();  // what the first round of handlers queued
            // Comes before the model check, so that an unexpected window is reported as the first
            // finding and closed.
            CloseStrayModals();
            if (failure_.empty()) Check();
            if (!watched || !failure_.empty()) continue;
            // With 4 steps before, exactly 5 must be there now and none left to redo. An action
            // that made several steps matches neither branch and is not compared.
            if (history.UndoCount() == steps + 1 && !history.CanRedo())
                UndoAndRedo();
            else if (history.Generation() == generation && !storing_)
                Unchanged();
        }
        // Also right after an early stop: the counter then equals the number of actions that ran.
        done_ = action_;
        return failure_.empty();
    }

    long actionsDone() const { return done_; }
    long saves() const { return saves_; }
    long editorSessions() const { return sessions_; }
    std::string Report() const {
        std::string text = "seed " + std::to_string(seed_) + ", action " + std::to_string(action_) + ": " + failure_ +
                           "\nreplay with CORVANE_SOAK_SEED=" + std::to_string(seed_) +
                           " CORVANE_SOAK_ACTIONS=" + std::to_string(action_ + 1) +
                           " CORVANE_SOAK_ROUNDS=1 CORVANE_SOAK_SECONDS=100000\nlast actions:\n";
        for (const std::string& line : log_) text += "  " + line + "\n";
        return text;
    }

protected:
    // The Image Editor is modal: its session runs from the event loop that
    // showing it starts.
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The Show event arrives before the modal loop runs, so the session is only queued here
        // and starts from that loop. The event itself is passed on untouched.
        if (watched == editor_ && event->type() == QEvent::Show)
            QTimer::singleShot(0, this, [this] { EditorSession(); });
        return QObject::eventFilter(watched, event);
    }

private:
    // Both ends can come up, and low must not exceed high, so callers rule out empty lists before
    // they pass a size minus one.
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
    // Coin(15) is true for the draws 0 to 14 out of 0 to 99, which is 15 times in a hundred.
    bool Coin(int percent = 50) { return Pick(0, 99) < percent; }
    // Called before the action is carried out, so the last line names an action that crashes. The
    // report keeps the latest 40 lines, while the trace prints each one.
    void Log(const std::string& line) {
        log_.push_back(std::to_string(action_) + " " + line);
        if (trace_) std::fprintf(stderr, "soak %u: %s\n", seed_, log_.back().c_str());
        if (log_.size() > 40) log_.pop_front();
    }
    // Keeps the first finding, since later ones may only follow from it. It returns nothing, so
    // callers can write return Fail(...) to leave at once.
    void Fail(const std::string& what) {
        if (failure_.empty()) failure_ = what;
    }

    template <class T>
    std::vector<T*> Usable(QWidget* root) {
        // Widgets on pages that are not showing count as invisible, so passing a wider root still
        // gives only what a user could reach now.
        std::vector<T*> out;
        for (T* widget : root->findChildren<T*>())
            if (widget->isVisible() && widget->isEnabled()) out.push_back(widget);
        return out;
    }
    template <class T>
    T* Any(const std::vector<T*>& list) {
        // Gives null for an empty list, which callers take as nothing to do.
        return list.empty() ? nullptr : list[static_cast<std::size_t>(Pick(0, static_cast<int>(list.size()) - 1))];
    }
    static std::string Name(const QObject* o) {
        return o->objectName().isEmpty() ? std::string(o->metaObject()->className()) : o->objectName().toStdString();
    }

    // Answers for whatever the next action may ask.
    void ScriptAnswers() {
        // Runs before each action and replaces every list, so answers left over from an earlier
        // action cannot reach this one.
        ScriptedDialogs& d = w_.dialogs;
        d.confirmAnswers = {Coin(), Coin()};
        d.inputAnswers.clear();
        if (Coin(80)) d.inputAnswers.push_back(RandomText(rng_, Coin(10) ? 60 : 12));
        d.openAnswers.clear();
        d.saveAnswers.clear();
        // Seven draws in ten name one of the two soak files, two name a file that does not exist,
        // and one leaves the Open dialog without an answer.
        const int open = Pick(0, 9);
        if (open < 7)
            d.openAnswers.push_back(files_[static_cast<std::size_t>(Pick(0, 1))]);
        else if (open < 9)
            d.openAnswers.push_back(folder_ + "/missing.ep");
        if (Coin(85)) d.saveAnswers.push_back(files_[static_cast<std::size_t>(Pick(0, 1))]);
        // After this the dialog counts speak of the coming action alone, which Checked() relies
        // on.
        d.asked.clear();
    }

    void OneAction() {
        ScriptAnswers();
        QWidget* page = w_.form.PageControl1->currentWidget();
        const int kind = Pick(0, 99);
        // The Episodes page is where every document starts: leave it for the
        // other pages as soon as they can be had.
        QTabWidget* tabs = w_.form.PageControl1;
        // Tab 0 is the Episodes page, 1 the level map and 2 the story text. A level is open
        // exactly when one of the last two is visible.
        const bool onEpisodes = tabs->currentIndex() == 0;
        const bool levelOpen = tabs->isTabVisible(1) || tabs->isTabVisible(2);
        if (kind < (onEpisodes ? (levelOpen ? 40 : 20) : 6)) return SwitchTab();
        // A designer spends most of the time inside a level: pick one when
        // the episode has some and none is selected.
        QListWidget* levels = w_.find<QListWidget>("EpList2");
        // Draws below 20 have already switched the tab, so 20 to 39 select a level here. Without a
        // level to select they fall through to the shares below.
        if (onEpisodes && !levelOpen && levels->isVisible() && levels->count() > 0 && kind < 40)
            return ClickRow(levels, Pick(0, levels->count() - 1));
        // The limits are cumulative. Away from the Episodes page, 6 to 35 click buttons, which is
        // 30 in a hundred, and 36 to 51 use lists, which is 16.
        if (kind < 36) return ClickButton(page);
        if (kind < 52) return ClickList(page);
        if (kind < 58) return ChangeCombo(page);
        if (kind < 66) return ChangeSpin(page);
        // The story text page is little more than its text: type there more.
        if (kind < (tabs->currentIndex() == 2 ? 78 : 70)) return TypeText(page);
        // On the story page the text share already reaches to 77, so this branch takes nothing
        // there; on other pages it gets 70 to 77.
        if (kind < 78) return EditTable(page);
        if (kind < 96) return StrokeGrid(page);
        return FileCommand();
    }

    void SwitchTab() {
        QTabWidget* tabs = w_.form.PageControl1;
        std::vector<int> visible;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->isTabVisible(i)) visible.push_back(i);
        // The list cannot be empty, since the Episodes tab stays visible when the level, wall and
        // object tabs are hidden.
        int tab = visible[static_cast<std::size_t>(Pick(0, static_cast<int>(visible.size()) - 1))];
        if (tab == tabs->currentIndex() && visible.size() > 1) tab = visible[(static_cast<std::size_t>(Pick(1, 4))) % visible.size()];
        // The level pages take the most work: go there more often.
        for (int level : {1, 2})
            if (tabs->isTabVisible(level) && tabs->currentIndex() != level && Coin(40)) tab = level;
        Log("tab " + tabs->tabText(tab).toStdString());
        QTabBar* bar = tabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
    }

    void ClickButton(QWidget* page) {
        // The file commands have their own share of the actions.
        std::vector<QAbstractButton*> buttons;
        for (QAbstractButton* b : Usable<QAbstractButton>(page))
            if (!QStringList{"EpBtn4", "EpBtn5", "EpBtn6", "EpBtn7"}.contains(b->objectName())) buttons.push_back(b);
        QAbstractButton* button = Any(buttons);
        if (button == nullptr) return;
        Log("click " + Name(button));
        const QString name = button->objectName();
        const int command = name == "EpBtn5" ? 5 : name == "EpBtn6" ? 6 : name == "EpBtn7" ? 7 : 0;
        // The files are watched for any button, not just the file commands. For a button that
        // opens the Image Editor, the click returns only when that session is over.
        Checked(command, [&] { QTest::mouseClick(button, Qt::LeftButton, {}, ClickPoint(button)); });
    }

    // Where a user clicks a button: a radio button or check box on its mark
    // (a click in the empty part of its box right of the caption does nothing).
    static QPoint ClickPoint(QAbstractButton* button) {
        if (qobject_cast<QRadioButton*>(button) == nullptr && qobject_cast<QCheckBox*>(button) == nullptr)
            return button->rect().center();
        // A box 10 pixels wide is clicked at 5, one 100 pixels wide at 8, so the point stays
        // inside even a narrow widget.
        return QPoint(std::min(8, button->width() / 2), button->height() / 2);
    }

    // A file's identity: a save replaces the file by a new one.
    static std::string Stamp(const QString& path) {
        struct stat info {};
        // A missing file has a stamp of its own, so creating a file counts as a change just as
        // replacing one does.
        if (::stat(QFile::encodeName(path).constData(), &info) != 0) return "none";
        return std::to_string(info.st_ino) + ":" + std::to_string(info.st_mtim.tv_sec) + "." +
               std::to_string(info.st_mtim.tv_nsec) + ":" + std::to_string(info.st_size);
    }

    // Runs an action that may be a file command (5 Open) and checks what it
    // read, and whatever file it wrote.
    template <class Action>
    void Checked(int command, Action&& action) {
        // Relies on ScriptAnswers() having cleared the dialog record, so that an error counted
        // below belongs to this action.
        ScriptedDialogs& d = w_.dialogs;
        const std::size_t openAnswers = d.openAnswers.size();
        // Taken before the action, since the only sign of a write is a stamp that differs
        // afterwards.
        const std::string before[2] = {Stamp(files_[0]), Stamp(files_[1])};
        action();
        QCoreApplication::processEvents();
        for (int i = 0; i < 2; ++i)
            if (Stamp(files_[static_cast<std::size_t>(i)]) != before[i]) {
                // After a Save As the document already carries the new name, so in every case the
                // written file must be the one it is named after.
                if (QFile::encodeName(files_[static_cast<std::size_t>(i)]).toStdString() != FileNameView(w_.Model()))
                    return Fail("a file was written that the document is not named after");
                if (d.count("error") > 0) return Fail("a save that reported an error wrote the file");
                CheckSavedFile();
            }
        // An Open counts as done only if it used up an answer and raised no error. A declined
        // confirmation or an unanswered dialog leaves the list as long as it was.
        if (command == 5 && d.openAnswers.size() < openAnswers && d.count("error") == 0) CheckOpenedDocument();
    }

    void FileCommand() {
        storing_ = true;   // a save stores the tables, an Open or New replaces them
        // New gets 15 draws in a hundred; Open, Save and Save As share the rest equally, about 28
        // each.
        const int command = Coin(15) ? 4 : Pick(5, 7);
        const std::string name = "EpBtn" + std::to_string(command);
        if (w_.form.PageControl1->currentIndex() != 0 && Coin(30)) {
            // The file commands also answer to their shortcuts from every page.
            Log("shortcut of " + name);
            const Qt::KeyboardModifiers modifiers =
                command == 7 ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier;
            // Save and Save As share the S key and differ only by Shift, which the modifiers above
            // add for command 7.
            const Qt::Key key = command == 4 ? Qt::Key_N : command == 5 ? Qt::Key_O : Qt::Key_S;
            Checked(command, [&] {
                QApplication::setActiveWindow(&w_.form);  // the user types into the main window
                QTest::keyClick(&w_.form, key, modifiers);
            });
            return;
        }
        Log("click " + name);
        QAbstractButton* button = w_.find<QAbstractButton>(name.c_str());
        Checked(command, [&] { QTest::mouseClick(button, Qt::LeftButton); });
    }

    void ClickList(QWidget* page) {
        std::vector<QListWidget*> lists = Usable<QListWidget>(page), filled;
        for (QListWidget* l : lists)
            if (l->count() > 0) filled.push_back(l);
        // Lists with rows are preferred, but one draw in ten may also take an empty one.
        QListWidget* list = Any(filled.empty() || Coin(10) ? lists : filled);
        QListWidget* levels = w_.find<QListWidget>("EpList2");
        if (list != nullptr && list->objectName() == "EpList1" && levels->isVisible() && levels->count() > 0 && Coin(60))
            list = levels;
        if (list == nullptr) return;
        // The episode list stores the selected episode (dropping pictures no
        // frame uses) and reads one.
        storing_ = storing_ || list->objectName() == "EpList1";
        // Pending layout must be done before any row or free area is aimed at.
        list->doItemsLayout();
        const int way = Pick(0, 9);
        // Aims 3 pixels inside the bottom right corner, which lies below the rows unless they fill
        // the list.
        if (list->count() == 0 || way == 0) {
            Log("click empty " + Name(list));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(list->viewport()->width() - 3, list->viewport()->height() - 3));
            return;
        }
        if (way < 3) {
            static const Qt::Key keys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End, Qt::Key_PageDown};
            const Qt::Key key = keys[Pick(0, 4)];
            Log("key " + std::to_string(key) + " in " + Name(list));
            list->setFocus();
            QTest::keyClick(list, key);
            return;
        }
        ClickRow(list, Pick(0, list->count() - 1));
    }

    void ClickRow(QListWidget* list, int row) {
        // The order matters: the row's rectangle is relative to the viewport, so it has to be read
        // after the layout and the scrolling, or the click would land on another row.
        list->doItemsLayout();
        Log("click row " + std::to_string(row) + " of " + Name(list));
        list->scrollToItem(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }

    void ChangeCombo(QWidget* page) {
        QComboBox* combo = Any(Usable<QComboBox>(page));
        if (combo == nullptr) return;
        static const Qt::Key keys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End, Qt::Key_PageUp};
        const Qt::Key key = keys[Pick(0, 4)];
        Log("key " + std::to_string(key) + " in " + Name(combo));
        combo->setFocus();
        // Keys change the choice without opening the popup, so no extra window has to be handled.
        QTest::keyClick(combo, key);
    }

    void ChangeSpin(QWidget* root) {
        QSpinBox* spin = Any(Usable<QSpinBox>(root));
        if (spin == nullptr) return;
        spin->setFocus();
        // One draw in six steps the value with keys; the others replace the text.
        const int way = Pick(0, 5);
        if (way == 0) {
            static const Qt::Key keys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown};
            const Qt::Key key = keys[Pick(0, 3)];
            const int times = Pick(1, 12);
            Log("key " + std::to_string(key) + " x" + std::to_string(times) + " in " + Name(spin));
            for (int i = 0; i < times; ++i) QTest::keyClick(spin, key);
            return;
        }
        QString text;
        // Covers both limits, values just outside them, and garbage. With a maximum of 255, case 3
        // types something from 256 to 1255. Draws 5 and 6 give a value within the range.
        switch (Pick(0, 6)) {
            case 0: text = QString::number(spin->minimum()); break;
            case 1: text = QString::number(spin->maximum()); break;
            case 2: text = QString::number(spin->minimum() - 1); break;
            case 3: text = QString::number(spin->maximum() + Pick(1, 1000)); break;
            case 4: text = RandomText(rng_, 6); break;
            default: text = QString::number(Pick(spin->minimum(), spin->maximum())); break;
        }
        Log("type '" + text.toStdString() + "' in " + Name(spin));
        // Selecting everything first makes the typed text replace the old value and not join it.
        QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
        TypeKeys(spin, text);
        // Both keys commit the text. In the Image Editor, Return may also press OK, which
        // EditorSession() allows for.
        QTest::keyClick(spin, Coin(80) ? Qt::Key_Return : Qt::Key_Tab);
    }

    void TypeText(QWidget* page) {
        QPlainTextEdit* memo = Any(Usable<QPlainTextEdit>(page));
        if (memo == nullptr) return;
        memo->setFocus();
        const int way = Pick(0, 9);
        if (way == 0) {
            Log("clear " + Name(memo));
            QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(memo, Qt::Key_Delete);
        } else if (way < 3) {
            // A paste of a long text, beyond what a story may hold.
            const QString text = RandomText(rng_, 5000);
            Log("paste " + std::to_string(text.size()) + " characters into " + Name(memo));
            // Inserted as a single edit and not key by key, so the page has to deal with the whole
            // length at once.
            memo->insertPlainText(text);
        } else {
            const QString text = RandomText(rng_, 30);
            Log("type '" + text.toStdString() + "' into " + Name(memo));
            TypeKeys(memo, text);
            if (Coin(30)) QTest::keyClick(memo, Qt::Key_Backspace);
        }
    }

    void EditTable(QWidget* page) {
        QTableWidget* table = Any(Usable<QTableWidget>(page));
        // An empty table has no cell to pick, and Pick() needs a valid range.
        if (table == nullptr || table->rowCount() == 0 || table->columnCount() == 0) return;
        const int row = Pick(0, table->rowCount() - 1);
        const int column = Pick(0, table->columnCount() - 1);
        // The cell is made current as the arrow keys do: a click on the
        // current cell would start editing from a timer, at a moment that
        // depends on the clock and would make a seed unrepeatable.
        table->setCurrentCell(row, column);
        QString text;
        // Besides ordinary small numbers this tries the 32-bit range, a number too large for it, a
        // lone minus sign and random text.
        switch (Pick(0, 5)) {
            case 0: text = RandomText(rng_, 10); break;
            case 1: text = QString::number(Pick(-2147483647, 2147483647)); break;
            case 2: text = QStringLiteral("99999999999999"); break;
            case 3: text = QStringLiteral("-"); break;
            default: text = QString::number(Pick(-5, 50)); break;
        }
        Log("cell " + std::to_string(column) + "," + std::to_string(row) + " of " + Name(table) + ": '" +
            text.toStdString() + "'");
        table->setFocus();
        QTest::keyClick(table, Qt::Key_F2);
        QCoreApplication::processEvents();
        // Keys go to the cell editor while one is open and to the grid once
        // Return or Tab has closed it, as they would for the user.
        auto focus = [table]() -> QWidget* {
            // The cell editor is a direct child of the viewport. Checking the parent skips widgets
            // nested inside the editor, which the recursive search finds as well.
            QCoreApplication::processEvents();
            for (QWidget* child : table->viewport()->findChildren<QWidget*>())
                if (child->isVisible() && child->parentWidget() == table->viewport()) return child;
            return table;
        };
        QTest::keyClick(focus(), Qt::Key_A, Qt::ControlModifier);
        // The target is looked up again for each character, because a line break or tab in the
        // text can close the cell editor halfway.
        for (QChar c : text) TypeKeys(focus(), QString(c));
        static const Qt::Key ends[] = {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Tab, Qt::Key_Down};
        // The ending may commit the text or, with Escape, discard it; both must leave the model
        // whole.
        QTest::keyClick(focus(), ends[Pick(0, 3)]);
    }

    void Mouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        // Built by hand so that a move can carry the held button: a press names its button and
        // holds it, a move names none but holds it, and a release holds none.
        QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }

    // A stroke with one button held: press, a few moves, release.
    void StrokeOn(GridView* grid) {
        QWidget* view = grid->viewport();
        if (Coin(15)) {
            grid->horizontalScrollBar()->setValue(Pick(0, grid->horizontalScrollBar()->maximum()));
            grid->verticalScrollBar()->setValue(Pick(0, grid->verticalScrollBar()->maximum()));
        }
        // Points reach 4 pixels beyond each edge, so strokes also start outside the grid's visible
        // area.
        auto point = [&] { return QPoint(Pick(-4, view->width() + 4), Pick(-4, view->height() + 4)); };
        // Left comes up 70 times in a hundred, right 24 and middle 6.
        const Qt::MouseButton button = Coin(70) ? Qt::LeftButton : (Coin(80) ? Qt::RightButton : Qt::MiddleButton);
        const int moves = Pick(0, 12);
        Log("stroke on " + Name(grid) + " button " + std::to_string(button) + " moves " + std::to_string(moves));
        QPoint at = point();
        Mouse(view, QEvent::MouseButtonPress, at, button, button);
        for (int i = 0; i < moves; ++i) {
            // Every move continues from the last point, up to 40 pixels each way, so a stroke can
            // skip cells or run off the grid and come back.
            at += QPoint(Pick(-40, 40), Pick(-40, 40));
            Mouse(view, QEvent::MouseMove, at, Qt::NoButton, button);
        }
        Mouse(view, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
    }

    void StrokeGrid(QWidget* page) {
        GridView* grid = Any(Usable<GridView>(page));
        // A page without a usable grid gives this share of actions to its buttons.
        if (grid == nullptr) return ClickButton(page);
        StrokeOn(grid);
    }

    // ---- the Image Editor, while it is shown modally ----

    void EditorSession() {
        // The session was queued, so the window may be gone again by the time it runs.
        if (!editor_->isVisible()) return;
        ++sessions_;
        PictureSlot* target = editor_->targetPicture;
        PictureSlot before{};
        // The slot is copied at the start because the editor must not write to it before OK.
        // Without a target there is nothing to compare.
        if (target != nullptr) std::memcpy(before, *target, sizeof before);
        const int steps = Pick(0, 25);
        for (int i = 0; i < steps && failure_.empty(); ++i) {
            EditorAction();
            QCoreApplication::processEvents();
            CloseStrayModals();
            // No closing step is needed here, and a changed slot is right, since Enter counts as
            // OK. Only its size is checked.
            if (!editor_->isVisible()) {
                // Enter in a size edit presses the default button, "OK".
                Log("  editor closed with Enter");
                if (target != nullptr && !PictureFitsSlot(*target)) Fail("OK stored a picture beyond its slot");
                return;
            }
            if (target != nullptr && std::memcmp(before, *target, sizeof before) != 0)
                return Fail("the picture slot changed before OK");
            // The model behind the modal window must hold together during the session too, not
            // just once Run() gets back to its own check.
            if (const std::string fault = ModelFault(w_.Model()); !fault.empty()) return Fail(fault);
        }
        // Six draws in ten press OK, three press Cancel and one closes the window as its frame
        // would.
        const int end = Pick(0, 9);
        const bool ok = end < 6;
        if (ok) {
            Log("  editor OK");
            QTest::mouseClick(editor_->findChild<QPushButton*>("Button8"), Qt::LeftButton);
            if (editor_->isVisible()) {
                // Refused: the picture does not fit; it must be untouched.
                if (target != nullptr && std::memcmp(before, *target, sizeof before) != 0)
                    Fail("a refused OK changed the picture slot");
                Log("  editor Cancel after refused OK");
                // A refused OK leaves the window open, so Cancel is what ends the session here.
                QTest::mouseClick(editor_->findChild<QPushButton*>("Button9"), Qt::LeftButton);
            } else if (target != nullptr && !PictureFitsSlot(*target)) {
                Fail("OK stored a picture beyond its slot");
            }
        } else if (end < 9) {
            Log("  editor Cancel");
            QTest::mouseClick(editor_->findChild<QPushButton*>("Button9"), Qt::LeftButton);
        } else {
            Log("  editor closed");
            editor_->close();
        }
        // Closing the window counts as Cancel, so both must leave the slot as it was.
        if (!ok && target != nullptr && std::memcmp(before, *target, sizeof before) != 0)
            Fail("Cancel changed the picture slot");
        if (editor_->isVisible()) {
            Fail("the Image Editor did not close");
            // Ends the modal loop by force. Otherwise the click that opened the editor would not
            // return and the soak would hang instead of reporting.
            editor_->reject();
        }
    }

    void EditorAction() {
        // Strokes take 35 draws in a hundred, the palette 10, size edits 13, undo and redo 4,
        // pasting 10, copying 4 and the remaining buttons 24.
        const int kind = Pick(0, 99);
        if (kind < 35) return StrokeOn(editor_->findChild<GridView*>("Grid"));
        if (kind < 45) {
            auto* palette = editor_->findChild<ImageControl*>("Image1");
            const QPoint at(Pick(-2, palette->width() + 2), Pick(0, palette->height() - 1));
            const Qt::MouseButton button = Coin() ? Qt::LeftButton : Qt::RightButton;
            Log("  palette " + std::to_string(at.x()) + " button " + std::to_string(button));
            QTest::mouseClick(palette, button, {}, at);
            return;
        }
        if (kind < 58) return ChangeSpin(editor_);
        if (kind < 62) {
            // Undo and redo, from the window or while a size edit has the focus.
            QWidget* target = Coin() ? static_cast<QWidget*>(editor_) : editor_->findChild<QSpinBox*>("Ed2");
            const bool undo = Coin(60);
            Log(std::string("  ") + (undo ? "Ctrl+Z" : "Ctrl+Y"));
            target->setFocus();
            QTest::keyClick(target, undo ? Qt::Key_Z : Qt::Key_Y, Qt::ControlModifier);
            return;
        }
        if (kind < 72) {
            // Pasting an earlier copy feeds the editor's own output back to it; until something
            // has been copied, a made-up text is used.
            const QString text = Coin(30) && !lastExport_.isEmpty() ? lastExport_ : RandomPictureText(rng_);
            QApplication::clipboard()->setText(text);
            Log("  paste " + std::to_string(text.size()) + " characters");
            QTest::mouseClick(editor_->findChild<QPushButton*>("Button12"), Qt::LeftButton);
            return;
        }
        if (kind < 76) {
            Log("  copy");
            QTest::mouseClick(editor_->findChild<QPushButton*>("Button11"), Qt::LeftButton);
            lastExport_ = QApplication::clipboard()->text();
            return;
        }
        static const char* const buttons[] = {"Button1", "Button2", "Button3", "Button4", "Button5",
                                              "Button6", "Button7", "Button10", "CheckBox1"};
        const char* name = buttons[Pick(0, 8)];
        Log(std::string("  click ") + name);
        QTest::mouseClick(editor_->findChild<QAbstractButton*>(name), Qt::LeftButton);
    }

    // The document after Ctrl+Z is exactly the one before the action, after
    // Ctrl+Y the one after it: whatever a command changes, it records.
    void UndoAndRedo() {
        EditorModel& m = w_.Model();
        // The state after the action has to be saved before Ctrl+Z, since it is what Ctrl+Y is
        // measured against.
        CopyUsedParts(*after_, m);
        // Undo must come first. Once both comparisons hold, the document is back where the action
        // left it, so the round goes on as if nothing had been taken back.
        for (const bool undo : {true, false}) {
            const std::string keys = undo ? "Ctrl+Z" : "Ctrl+Y";
            Log(keys);
            QApplication::setActiveWindow(&w_.form);
            QTest::keyClick(&w_.form, undo ? Qt::Key_Z : Qt::Key_Y, Qt::ControlModifier);
            QCoreApplication::processEvents();
            std::string where;
            if (!UsedPartsEqual(m, undo ? *before_ : *after_, &where))
                return Fail(keys + " did not give the document " + (undo ? "before" : "after") + " the action: " + where);
        }
    }

    // An action that recorded nothing changed nothing of the document but the
    // selection.
    void Unchanged() {
        EditorModel& m = w_.Model();
        EditorModel& b = *before_;
        // Another selected episode means other working tables, so a comparison with the copy would
        // say nothing.
        if (m.selectedEpisode != b.selectedEpisode) return;   // another episode's tables
        // Changing the selection records no step, so the present selections are copied over the
        // old ones before comparing. That alters before_, which is filled afresh for the next
        // watched action.
        for (auto selection : {&EditorModel::selectedLevel, &EditorModel::selectedPlaced, &EditorModel::selectedWall,
                               &EditorModel::selectedObject, &EditorModel::selectedPicture})
            b.*selection = m.*selection;
        std::string where;
        if (!UsedPartsEqual(m, b, &where)) Fail("the document changed without a step: " + where);
    }

    // A message box that no scripted dialog answered would wait forever.
    void CloseStrayModals() {
        QWidget* modal = QApplication::activeModalWidget();
        // The Image Editor is exempt because its session calls this while the editor itself is the
        // active modal window.
        if (modal != nullptr && modal != editor_) {
            Fail("an unexpected modal window: " + Name(modal));
            modal->close();
        }
    }

    // ---- checks ----

    void Check() {
        const EditorModel& m = w_.Model();
        if (std::string fault = ModelFault(m); !fault.empty()) return Fail(fault);
        // A list that is not found gives -1 rows, so this fails for a missing list as well.
        if (w_.rows("EpList1") != m.episodeCount) return Fail("the episode list does not show the episodes");
        if (EpisodeSelected(m) && w_.rows("EpList2") != m.levelCount)
            return Fail("the level list does not show the levels");
        const LevelRecord* level = SelectedLevel(m);
        QTabWidget* tabs = w_.form.PageControl1;
        // With no level selected both level tabs must be hidden; with one selected exactly one
        // shows, chosen by the level's kind. The last two tabs follow the episode selection alone.
        if (tabs->isTabVisible(1) != (level != nullptr && level->kind == LevelKind::Action) ||
            tabs->isTabVisible(2) != (level != nullptr && level->kind != LevelKind::Action) ||
            tabs->isTabVisible(3) != EpisodeSelected(m) || tabs->isTabVisible(4) != EpisodeSelected(m))
            return Fail("the visible tabs do not match the selection");
    }

    // The file just saved reads back, every episode decodes cleanly and
    // encodes to the same bytes, and it holds what the editor holds.
    void CheckSavedFile() {
        EditorModel& m = w_.Model();
        const std::string path(FileNameView(m));
        if (path.empty()) return;
        ++saves_;
        EditorModel& r = *readback_;
        // The second model is used again for each save, so its selections are reset before the
        // file is loaded into it.
        ResetModelSelections(r);
        const Outcome read = LoadEpisodeFile(r, path);
        if (!read.IsDone()) return Fail("the saved file does not read back: " + read.Reason());
        if (r.episodeCount != m.episodeCount) return Fail("the saved file holds another episode count");
        // Static because the buffer holds a whole episode, which would be a lot for the stack;
        // each encoding overwrites it.
        static std::uint8_t again[kEpisodeDataCapacity];
        for (int i = 0; i < r.episodeCount; ++i) {
            const EpisodeSlot& saved = r.episodes[i];
            const EpisodeSlot& held = m.episodes[i];
            const std::string at = "saved episode " + std::to_string(i) + ": ";
            if (NameView(saved.name) != NameView(held.name)) return Fail(at + "name");
            // The lengths are compared first, so the byte comparison covers the same range on both
            // sides.
            if (saved.length != held.length || std::memcmp(saved.data, held.data, static_cast<std::size_t>(saved.length)) != 0)
                return Fail(at + "data differ from the editor's");
            // Decoding works on the selected episode and fills the model's tables, which the
            // encoder and StoredDifference() then read. The selection must therefore be set first
            // in each pass.
            r.selectedEpisode = i;
            if (const DecodeSection damaged = DecodeEpisode(r); damaged != DecodeSection::None)
                return Fail(at + "does not decode, " + SectionName(damaged));
            // An episode without data decodes to empty tables and has no bytes to compare with.
            if (saved.length > 0) {
                const EncodeOutcome encoded = EncodeEpisodeData(r, again);
                if (!encoded.IsDone() || encoded.Value() != saved.length ||
                    std::memcmp(again, saved.data, static_cast<std::size_t>(saved.length)) != 0)
                    return Fail(at + "encodes to other bytes after reading");
            }
            // Only the selected episode has working tables in the editor. The others are held as
            // stored bytes, which were compared above.
            if (i == m.selectedEpisode)
                if (std::string diff = StoredDifference(m, r); !diff.empty())
                    return Fail(at + "differs from the working tables: " + diff);
        }
    }

    // After an Open: the document is the file.
    void CheckOpenedDocument() {
        EditorModel& m = w_.Model();
        EditorModel& r = *readback_;
        ResetModelSelections(r);
        // Loads the file a second time by itself, so the document is compared with the disk and
        // not with its own state.
        if (!LoadEpisodeFile(r, std::string(FileNameView(m))).IsDone()) return Fail("the opened file does not read");
        // After an Open no episode is selected, which the model shows as -1.
        if (r.episodeCount != m.episodeCount || m.selectedEpisode != -1) return Fail("Open did not take the file");
        for (int i = 0; i < r.episodeCount; ++i)
            if (r.episodes[i].length != m.episodes[i].length ||
                std::memcmp(r.episodes[i].data, m.episodes[i].data, static_cast<std::size_t>(r.episodes[i].length)) != 0)
                return Fail("an opened episode differs from the file");
    }

    MainWindowDriver& w_;
    std::mt19937 rng_;
    std::uint32_t seed_;
    QString folder_;
    // A model of its own for reading files back, so the checks do not touch the document being
    // edited.
    ModelPtr readback_;
    ModelPtr before_ = AllocateModel();   // the document before and after a watched action
    ModelPtr after_ = AllocateModel();
    bool storing_ = false;                // the action may store or replace the tables
    ImageEditorWindow* editor_ = nullptr;
    std::vector<QString> files_;
    // The text of the latest copy in the Image Editor, kept for a later paste; empty until the
    // first copy.
    QString lastExport_;
    long action_ = 0;
    long done_ = 0;
    long saves_ = 0;
    long sessions_ = 0;
    std::string failure_;
    std::deque<std::string> log_;
    const bool trace_ = std::getenv("CORVANE_SOAK_TRACE") != nullptr;
};

TEST(Soak, RandomUseOfTheWholeEditorKeepsEveryDocumentWhole) {
    const long firstSeed = EnvNumber("CORVANE_SOAK_SEED", 1);
    const long perRound = EnvNumber("CORVANE_SOAK_ACTIONS", 1500);
    const long seconds = EnvNumber("CORVANE_SOAK_SECONDS", 40);
    const long maxRounds = EnvNumber("CORVANE_SOAK_ROUNDS", 0);
    // One deadline serves all rounds, so a slow round leaves less time to those after it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(s, OnFatalSignal);
    g_previousHandler = qInstallMessageHandler(QuietRaise);
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer ends the process in its own way, so the place is reported through its
    // callback.
    __sanitizer_set_death_callback(SayWhere);
#endif

    long actions = 0, saves = 0, sessions = 0, rounds = 0;
    for (long seed = firstSeed; std::chrono::steady_clock::now() < deadline && (maxRounds <= 0 || rounds < maxRounds);
         ++seed) {
        g_seed = static_cast<std::sig_atomic_t>(seed);
        // A new folder and window for each round keep a seed independent of the rounds before it,
        // which is what makes it possible to replay one alone.
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        MainWindowDriver window;
        // The clipboard outlives the window, so text left by the previous round would otherwise
        // reach this one.
        QApplication::clipboard()->clear();
        Soak soak(window, static_cast<std::uint32_t>(seed), folder.path());
        const bool ok = soak.Run(perRound, deadline);
        // The totals are added before the assertion, which leaves the test at once on a finding.
        actions += soak.actionsDone();
        saves += soak.saves();
        sessions += soak.editorSessions();
        ++rounds;
        ASSERT_TRUE(ok) << soak.Report();
    }
    // From here on a crash no longer belongs to an action, so SayWhere() should not name one.
    g_action = -1;
    qInstallMessageHandler(g_previousHandler);
    std::printf("soak: %ld actions in %ld rounds from seed %ld, %ld saves checked, %ld Image Editor sessions\n",
                actions, rounds, firstSeed, saves, sessions);
    // Fails when no action ran at all, for instance with CORVANE_SOAK_SECONDS set to 0, so an
    // empty soak does not pass.
    EXPECT_GT(actions, 0);
}

}  // namespace
