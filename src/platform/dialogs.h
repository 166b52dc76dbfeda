#pragma once
// Every message box, question, input prompt and file dialog of the program goes through
// this interface, so that tests can answer them.

#include <QString>
#include <optional>

namespace vmfm {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class Answer { Ok, Cancel, Yes, No, Retry };
enum class Icon { None, Question, Warning, Information };

// How a message box looks: its icon and the answer Enter gives (none: the first button's).
struct BoxLook {
    Icon icon = Icon::None;
    std::optional<Answer> defaultAnswer;
};

struct FileRequest {
    bool save = false;  // Save dialog, otherwise Open
    QString title;
    QString folder;       // start folder
    QString fileName;     // offered file name
    QString filter;       // "Description (*.x)|*.x|..." entries separated by "|"
    int filterIndex = 1;  // selected entry, counted from 1
};

// What the user chose in an Open or Save dialog.
struct FileChoice {
    QString path;         // the full path as chosen; empty when cancelled
    int filterIndex = 0;  // the filter entry selected when it was chosen, counted from 1; 0 if unknown
};

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A message box; an empty title shows the application title. An OK box reports a failure
    // or a command that could not run, unless it is a summary titled "Done".
    Answer message(const QString& text, const QString& title = {}, Buttons buttons = Buttons::Ok) {
        return showMessage(text, effectiveTitle(title), buttons, LookOf(buttons, title));
    }
    // A question whose Yes discards, deletes or overwrites what the user did not just ask to
    // save: Enter gives `safe` (No, or Cancel where there is one).
    Answer ask(const QString& text, const QString& title, Buttons buttons, Answer safe) {
        BoxLook look = LookOf(buttons, title);
        look.defaultAnswer = safe;
        return showMessage(text, effectiveTitle(title), buttons, look);
    }
    // An OK box that reports a result, not a failure.
    void note(const QString& text, const QString& title = {}) {
        showMessage(text, effectiveTitle(title), Buttons::Ok, {Icon::Information, {}});
    }
    // Questions carry the question mark, Retry/Cancel and OK boxes the warning sign, summaries
    // titled "Done" the information sign; OK/Cancel boxes none.
    static BoxLook LookOf(Buttons buttons, const QString& title) {
        switch (buttons) {
            case Buttons::YesNo:
            case Buttons::YesNoCancel:
                return {Icon::Question, {}};
            case Buttons::RetryCancel:
                return {Icon::Warning, {}};
            case Buttons::Ok:
                return {title == QStringLiteral("Done") ? Icon::Information : Icon::Warning, {}};
            case Buttons::OkCancel:
                break;
        }
        return {};
    }
    // An input prompt: OK gives the text typed, Cancel the empty text.
    QString input(const QString& prompt, const QString& title = {}, const QString& proposed = {}) {
        return showInput(prompt, effectiveTitle(title), proposed);
    }
    // An Open or Save dialog: the chosen full path and filter entry; the empty path when cancelled.
    virtual FileChoice chooseFile(const FileRequest& request) = 0;
    // The chosen full path alone.
    QString file(const FileRequest& request) { return chooseFile(request).path; }

    static QString appTitle() { return QStringLiteral("Velmorra File Manager"); }

protected:
    virtual Answer showMessage(const QString& text, const QString& title, Buttons buttons,
                               const BoxLook& look) = 0;
    virtual QString showInput(const QString& prompt, const QString& title, const QString& proposed) = 0;

private:
    static QString effectiveTitle(const QString& title) { return title.isEmpty() ? appTitle() : title; }
};

}  // namespace vmfm
