#pragma once

#include <QGuiApplication>
#include <functional>
#include <thread>

namespace qm::app {

// The application object of the command-line jobs, which print and write PDF files offscreen
// (fonts, no screen). It is made on the first call and left to the system at exit: tearing it
// down would first load the whole font configuration only to free it again, which costs a run
// that printed nothing more than its reading of a small company file.
QGuiApplication& CommandLineApplication();

// Loads the font database on a thread of its own while the run goes on reading the company
// file, so that the first printed page does not wait for it, and then runs `then` on the same
// thread (the asking of the print system for its printers). The font database is safe to use
// from any thread: a page that needs it sooner waits for the loading to end. The thread is
// waited for when this is destroyed.
class PrintWarmUp {
public:
    explicit PrintWarmUp(std::function<void()> then = {});
    ~PrintWarmUp();
    PrintWarmUp(const PrintWarmUp&) = delete;
    PrintWarmUp& operator=(const PrintWarmUp&) = delete;

private:
    std::thread m_thread;
};

}  // namespace qm::app
