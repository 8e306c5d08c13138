#pragma once

#include "platform/qtoutputdevices.h"

#include <QGuiApplication>
#include <thread>

namespace qm::app {

// The application object of the command-line jobs, which print and write PDF files offscreen
// (fonts, no screen). It is made on the first call and left to the system at exit: tearing it
// down would first load the whole font configuration only to free it again, which costs a run
// that printed nothing more than its reading of a small company file.
QGuiApplication& CommandLineApplication();

// Makes ready on a thread of its own, while the run goes on connecting and reading the company
// file, what the run needs later: the register's database driver and the digest that hashes
// written files for it, and for a run that may print (`printing`, its output devices) the font
// database (so that the first printed page does not wait for it) and the print system's
// printers. All are safe to use from any thread: what needs them sooner waits for the loading
// to end. The thread is waited for when this is destroyed.
class RunWarmUp {
public:
    explicit RunWarmUp(platform::QtOutputDevices* printing);
    ~RunWarmUp();
    RunWarmUp(const RunWarmUp&) = delete;
    RunWarmUp& operator=(const RunWarmUp&) = delete;

private:
    std::thread m_thread;
};

}  // namespace qm::app
