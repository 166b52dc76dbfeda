#pragma once
// What the model needs from the windows around it: message boxes and the wait pointer.
// The application implements it; tests fake it.

#include <cstddef>
#include <string>

namespace vmfm {

inline const std::string kAppTitle = "Velmorra File Manager";

class ModelHost {
public:
    virtual ~ModelHost() = default;
    // An OK message box; an empty title shows the application title.
    virtual void showMessage(const std::string& text, const std::string& title) = 0;
    virtual void beginWait() = 0;
    virtual void endWait() = 0;
    // Long work calls this often (done of total steps): a window shows the progress and lets
    // events through. Called again with the same numbers while a step goes on.
    virtual void progress(std::size_t /*done*/, std::size_t /*total*/) {}
};

// Shows the hourglass for its lifetime, so that every way out restores the pointer.
class ModelWait {
public:
    explicit ModelWait(ModelHost& host) : host_(host) { host_.beginWait(); }
    ~ModelWait() { host_.endWait(); }
    ModelWait(const ModelWait&) = delete;
    ModelWait& operator=(const ModelWait&) = delete;

private:
    ModelHost& host_;
};

}  // namespace vmfm
