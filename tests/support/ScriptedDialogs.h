// A dialog service for tests: answers come from queues set by the test, and
// every question asked is recorded so the test can check it.
#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "widgets/DialogService.h"

namespace corvane::test {

class ScriptedDialogs : public DialogService {
public:
    struct Asked {
        QString kind;     // "confirm", "input", "open", "save", "openImage", "saveImage", "number", "choose", "error", "warning"
        QString caption;
        QString text;
    };

    std::deque<bool> confirmAnswers;      // empty: answers No
    std::deque<QString> inputAnswers;     // empty: Cancel (returns the preset)
    std::deque<QString> openAnswers;      // empty: cancelled
    std::deque<QString> saveAnswers;      // empty: cancelled
    std::deque<QString> openImageAnswers;   // empty: cancelled
    std::deque<QString> saveImageAnswers;   // empty: cancelled
    std::deque<std::optional<int>> numberAnswers;  // empty or nullopt: cancelled
    std::deque<int> chooseAnswers;        // empty: the box closed (-1)
    std::vector<Asked> asked;

    bool confirm(const QString& caption, const QString& text) override {
        asked.push_back({"confirm", caption, text});
        if (confirmAnswers.empty()) return false;
        bool answer = confirmAnswers.front();
        confirmAnswers.pop_front();
        return answer;
    }
    QString inputText(const QString& caption, const QString& prompt, const QString& preset) override {
        asked.push_back({"input", caption, prompt});
        if (inputAnswers.empty()) return preset;
        QString answer = inputAnswers.front();
        inputAnswers.pop_front();
        return answer;
    }
    QString openFileName() override { return take("open", openAnswers); }
    QString saveFileName() override { return take("save", saveAnswers); }
    QString openImageFileName(const QString& caption) override { return take("openImage", openImageAnswers, caption); }
    QString saveImageFileName(const QString& caption, const QString& suggested) override {
        return take("saveImage", saveImageAnswers, caption, suggested);
    }
    std::optional<int> inputNumber(const QString& caption, const QString& prompt, int value, int minimum,
                                   int maximum) override {
        asked.push_back({"number", caption, prompt});
        if (numberAnswers.empty()) return std::nullopt;
        std::optional<int> answer = numberAnswers.front();
        numberAnswers.pop_front();
        if (answer && (*answer < minimum || *answer > maximum)) return value;  // the box keeps its range
        return answer;
    }
    int choose(const QString& caption, const QString& text, const QStringList& buttons) override {
        asked.push_back({"choose", caption, text});
        chosenFrom = buttons;
        if (chooseAnswers.empty()) return -1;
        const int answer = chooseAnswers.front();
        chooseAnswers.pop_front();
        return answer;
    }
    QStringList chosenFrom;               // the answers of the last choose
    // Runs when a file name is asked, as a real file dialog gives the keyboard
    // to the window it stands on when it closes.
    std::function<void()> whenFileAsked;
    void error(const QString& caption, const QString& text) override { asked.push_back({"error", caption, text}); }
    void warning(const QString& caption, const QString& text) override { asked.push_back({"warning", caption, text}); }

    int count(const QString& kind) const {
        int n = 0;
        for (const auto& a : asked) n += a.kind == kind;
        return n;
    }
    const Asked* last(const QString& kind) const {
        for (auto it = asked.rbegin(); it != asked.rend(); ++it)
            if (it->kind == kind) return &*it;
        return nullptr;
    }

private:
    QString take(const QString& kind, std::deque<QString>& answers, const QString& caption = {},
                 const QString& text = {}) {
        asked.push_back({kind, caption, text});
        if (whenFileAsked) whenFileAsked();
        if (answers.empty()) return {};
        QString answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

}  // namespace corvane::test
