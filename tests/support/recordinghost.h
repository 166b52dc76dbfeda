#pragma once
// A ModelHost for model tests: records every message and tracks the wait pointer.

#include <cstdio>
#include <string>
#include <vector>

#include "model/modelhost.h"

namespace vmfm::test {

class RecordingHost : public ModelHost {
public:
    struct Message {
        std::string text;
        std::string title;
    };
    std::vector<Message> messages;
    int waitDepth = 0;   // open hourglasses; 0 again after every routine
    int waitsShown = 0;  // how often the hourglass was shown

    void showMessage(const std::string& text, const std::string& title) override {
        messages.push_back({text, title});
    }
    void beginWait() override {
        ++waitDepth;
        ++waitsShown;
    }
    void endWait() override { --waitDepth; }
};

// A ModelHost for benchmarks: prints any message, which a benchmark should never cause.
class PrintingHost : public ModelHost {
public:
    void showMessage(const std::string& text, const std::string&) override {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
    void beginWait() override {}
    void endWait() override {}
};

}  // namespace vmfm::test
