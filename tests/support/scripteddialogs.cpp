/*
 * Records each prompt, then has take() match it against the front of one queue shared by messages,
 * inputs and file dialogs, so a test must queue its expectations in the order the prompts come. A
 * mismatch is reported through ADD_FAILURE, which does not stop the test. The overrides therefore
 * still return a fallback answer, and the code under test runs on.
 */
#include "support/scripteddialogs.h"

#include <gtest/gtest.h>

#include "support/safedefaults.h"

namespace vmfm::test {

namespace {
const char* kindName(ScriptedDialogs::Kind kind) {
    switch (kind) {
        case ScriptedDialogs::Kind::Message:
            return "message";
        case ScriptedDialogs::Kind::Input:
            return "input prompt";
        case ScriptedDialogs::Kind::File:
            return "file dialog";
    }
    return "?";
}
}  // namespace

ScriptedDialogs::~ScriptedDialogs() {
    for (const Expected& e : queue_)
        ADD_FAILURE() << "expected " << kindName(e.kind) << " never came: " << e.contains.toStdString();
}

void ScriptedDialogs::clear() {
    for (const Expected& e : queue_)
        ADD_FAILURE() << "cleared before the expected " << kindName(e.kind)
                      << " came: " << e.contains.toStdString();
    // Emptied after the loop has reported the leftovers, so that the destructor does not report
    // them a second time.
    queue_.clear();
    shown_.clear();
}

void ScriptedDialogs::expectMessage(const QString& contains, Answer answer) {
    queue_.push_back({Kind::Message, contains, answer, {}, 0});
}

void ScriptedDialogs::expectInput(const QString& contains, const QString& reply) {
    queue_.push_back({Kind::Input, contains, Answer::Ok, reply, 0});
}

void ScriptedDialogs::expectFile(const QString& reply, int filterIndex) {
    queue_.push_back({Kind::File, {}, Answer::Ok, reply, filterIndex});
}

bool ScriptedDialogs::take(Kind kind, const QString& text, Expected& out) {
    if (queue_.empty()) {
        ADD_FAILURE() << "unexpected " << kindName(kind) << ": " << text.toStdString();
        return false;
    }
    // The entry is used up even when the checks below fail, so the next prompt is compared with
    // the next expectation.
    out = queue_.front();
    queue_.pop_front();
    if (out.kind != kind) {
        ADD_FAILURE() << "expected a " << kindName(out.kind) << " but got a " << kindName(kind) << ": "
                      << text.toStdString();
        return false;
    }
    // expectFile() leaves `contains` empty, which every title contains, so for file dialogs only
    // the kind is checked.
    if (!text.contains(out.contains)) {
        ADD_FAILURE() << "expected a " << kindName(kind) << " containing \"" << out.contains.toStdString()
                      << "\" but got: " << text.toStdString();
        return false;
    }
    return true;
}

Answer ScriptedDialogs::showMessage(const QString& text, const QString& title, Buttons buttons,
                                    const BoxLook& look) {
    shown_.push_back({Kind::Message, text, title, buttons, {}, {}, look});
    const std::optional<Answer> safe = SafeDefaultOf(text, title);
    // For "Filename Conflict" with its overwrite text `safe` is Cancel, so a default of No fails
    // here. The scripted answer is still taken and returned afterwards.
    if (look.defaultAnswer != safe)
        ADD_FAILURE() << "the question \"" << text.toStdString() << "\" titled \"" << title.toStdString()
                      << "\" has the wrong default button";
    Expected e;
    if (!take(Kind::Message, text, e)) return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
    return e.answer;
}

QString ScriptedDialogs::showInput(const QString& prompt, const QString& title, const QString& proposed) {
    shown_.push_back({Kind::Input, prompt, title, Buttons::OkCancel, proposed, {}, {}});
    Expected e;
    if (!take(Kind::Input, prompt, e)) return {};
    return e.reply;
}

FileChoice ScriptedDialogs::chooseFile(const FileRequest& request) {
    shown_.push_back({Kind::File, request.title, request.title, Buttons::OkCancel, {}, request, {}});
    Expected e;
    if (!take(Kind::File, request.title, e)) return {};
    if (e.reply.isEmpty()) return {};
    // With a request opened on filter 1, a scripted 2 returns 2 and a scripted 0 returns 1.
    return {e.reply, e.filterIndex > 0 ? e.filterIndex : request.filterIndex};
}

}  // namespace vmfm::test
