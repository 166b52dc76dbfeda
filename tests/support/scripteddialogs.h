#pragma once
// Dialogs for tests: a queue of expected prompts with their answers. A prompt that was not
// expected fails the test; every text and title shown is recorded.

#include <QString>
#include <deque>
#include <vector>

#include "platform/dialogs.h"

namespace vmfm::test {

class ScriptedDialogs : public Dialogs {
public:
    enum class Kind { Message, Input, File };

    struct Shown {
        Kind kind;
        QString text;   // message or prompt text; for a file dialog its title
        QString title;  // effective title
        Buttons buttons = Buttons::Ok;
        QString proposed;     // input prompts
        FileRequest request;  // file dialogs
        BoxLook look;         // message boxes
    };

    // The next prompt must be a message box whose text contains `contains`.
    void expectMessage(const QString& contains, Answer answer = Answer::Ok);
    // The next prompt must be an input prompt whose text contains `contains`.
    void expectInput(const QString& contains, const QString& reply);
    // The next prompt must be a file dialog; `reply` empty cancels it. `filterIndex` is the
    // filter entry the user leaves selected; 0 leaves the one the dialog opened with.
    void expectFile(const QString& reply, int filterIndex = 0);

    // Expected prompts that never came fail the test, whether it checks pending() or not.
    ~ScriptedDialogs() override;

    const std::vector<Shown>& shown() const { return shown_; }
    const Shown& last() const { return shown_.back(); }
    std::size_t pending() const { return queue_.size(); }
    // Forgets what was shown; an expected prompt still waiting fails the test.
    void clear();

    FileChoice chooseFile(const FileRequest& request) override;

protected:
    // A question listed among the destructive ones must offer its safe answer as the default,
    // and only those may change the default (see safedefaults.h).
    Answer showMessage(const QString& text, const QString& title, Buttons buttons,
                       const BoxLook& look) override;
    QString showInput(const QString& prompt, const QString& title, const QString& proposed) override;

private:
    struct Expected {
        Kind kind;
        QString contains;
        Answer answer = Answer::Ok;
        QString reply;
        int filterIndex = 0;
    };
    bool take(Kind kind, const QString& text, Expected& out);

    std::deque<Expected> queue_;
    std::vector<Shown> shown_;
};

}  // namespace vmfm::test
