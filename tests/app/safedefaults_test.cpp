// The scripted dialogs hold every question to the table of safe defaults, so that each flow
// test that meets a destructive question also checks the answer Enter gives there.

#include "support/safedefaults.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "support/scripteddialogs.h"

namespace vmfm::test {
namespace {

void AskOnce(const QString& text, const QString& title, std::optional<Answer> safe) {
    ScriptedDialogs dialogs;
    dialogs.expectMessage(text, Answer::Cancel);
    if (safe)
        dialogs.ask(text, title, Buttons::YesNoCancel, *safe);
    else
        dialogs.message(text, title, Buttons::YesNoCancel);
}

TEST(SafeDefaults, EachDestructiveQuestionMustOfferItsSafeAnswer) {
    for (const SafeDefault& row : kSafeDefaults) {
        const QString title = QString::fromUtf8(row.title) + QStringLiteral("1");
        const QString text = QStringLiteral("/a/b ") + QString::fromUtf8(row.text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_NONFATAL_FAILURE(AskOnce(text, title, std::nullopt), "wrong default button");
        EXPECT_NONFATAL_FAILURE(AskOnce(text, title, row.safe == Answer::No ? Answer::Cancel : Answer::No),
                                "wrong default button");
        AskOnce(text, title, row.safe);  // no failure
    }
}

TEST(SafeDefaults, OtherQuestionsKeepYes) {
    const QString text = QStringLiteral("Would you like to save over /a/b.vlm");
    AskOnce(text, QStringLiteral("Save Speciated Pool"), std::nullopt);
    EXPECT_NONFATAL_FAILURE(AskOnce(text, QStringLiteral("Save Speciated Pool"), Answer::Cancel),
                            "wrong default button");
}

}  // namespace
}  // namespace vmfm::test
