/*
 * Turns the words after a command's name into an Arguments value and reads bounded decimal
 * numbers. ParseArguments builds a Qt parser from the command's option table, then either returns
 * a refusal sentence or fills the result. Values and file names pass through Qt as Latin-1, one
 * character a byte, so they come back unchanged.
 */
#include "cli/CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

namespace corvane::cli {

namespace {

// Qt wants option names without dashes: "--episode" becomes "episode" and "-o" becomes "o".
QString Bare(const char* name) {
    QString bare = QString::fromLatin1(name);
    while (bare.startsWith(QLatin1Char('-'))) bare.remove(0, 1);
    return bare;
}

}  // namespace

std::optional<std::string> Arguments::Value(const std::string& name) const {
    const auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

Outcome ParseArguments(const std::vector<std::string>& args, std::span<const OptionSpec> options, Arguments& parsed) {
    QCommandLineParser parser;
    // Lets a short option carry its value directly, so "-oOUT.ep" means "-o OUT.ep".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    parser.addOption(QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")}));
    for (const OptionSpec& option : options) {
        QStringList names{Bare(option.name)};
        if (option.alias != nullptr) names << Bare(option.alias);
        parser.addOption(option.value != nullptr ? QCommandLineOption(names, QString(), QString::fromLatin1(option.value))
                                                 : QCommandLineOption(names));
    }
    QStringList list{QStringLiteral("corvane-ep")};  // the parser skips the program's name
    // Byte for byte: a file name need not be valid UTF-8.
    for (const std::string& arg : args) list << QString::fromLatin1(arg.data(), static_cast<qsizetype>(arg.size()));
    if (!parser.parse(list)) {
        // An option at the end that wants a value, an unknown option, or what the parser says.
        for (const OptionSpec& option : options)
            if (option.value != nullptr && !args.empty() &&
                (args.back() == option.name || (option.alias != nullptr && args.back() == option.alias)))
                return Outcome::Refused(args.back() + " needs a value.");
        // Qt reports the name without dashes, so they are put back by length: "x" gives "-x",
        // "fast" gives "--fast".
        if (const QStringList unknown = parser.unknownOptionNames(); !unknown.isEmpty()) {
            const std::string name = unknown.front().toStdString();
            return Outcome::Refused("unknown option '" + std::string(name.size() == 1 ? "-" : "--") + name + "'.");
        }
        return Outcome::Refused(parser.errorText().toStdString());
    }
    // Reached only after a successful parse, so a refusal leaves the caller's value untouched.
    parsed = Arguments{};
    parsed.help = parser.isSet(QStringLiteral("help"));
    // The key is the declared first name whichever spelling was typed: "--output X" is stored
    // under "-o".
    for (const OptionSpec& option : options)
        if (parser.isSet(Bare(option.name)))
            parsed.values[option.name] = option.value != nullptr ? parser.value(Bare(option.name)).toLatin1().toStdString() : "";
    for (const QString& file : parser.positionalArguments()) parsed.files.push_back(file.toLatin1().toStdString());
    return {};
}

std::optional<int> WholeNumber(const std::string& text, int low, int high) {
    // Nine digits reach at most 999999999, which fits a 32-bit int, so the sum below cannot
    // overflow.
    if (text.empty() || text.size() > 9) return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < low || value > high) return std::nullopt;
    return value;
}

}  // namespace corvane::cli
