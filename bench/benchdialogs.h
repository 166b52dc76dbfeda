#pragma once
// The dialogs of a benchmark: nobody answers, so questions get No, boxes OK, prompts nothing,
// and a file dialog the path set beforehand (none by default).

#include <QString>

#include "platform/dialogs.h"

namespace vmfm::bench {

class QuietDialogs : public Dialogs {
public:
    QString fileReply;
    FileChoice chooseFile(const FileRequest&) override { return {fileReply, 0}; }

protected:
    Answer showMessage(const QString&, const QString&, Buttons buttons, const BoxLook&) override {
        return buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel ? Answer::No : Answer::Ok;
    }
    QString showInput(const QString&, const QString&, const QString&) override { return {}; }
};

}  // namespace vmfm::bench
