// Fuzzes the settings file reader: bytes as a settings file holds them, decoded and applied
// line by line over the first-start settings.
// Invariants: the settings read write back as a file that reads to the same settings (so
// every integer kept is inside the 16-bit range and no value is cut at a line end), writing
// that again gives the same text, and the written text survives its own encoding.

#include "fuzzcheck.h"
#include "shell/codepage.h"
#include "shell/settingsfile.h"

#include <QByteArray>

using namespace qm;

namespace {

struct Read {
    Settings settings;
    ConnectionSettings connection;
};

Read ReadOverDefaults(const QString& text) {
    static const Read defaults = [] {
        Read read;
        ApplySettingsText(DefaultSettingsFileText(), read.settings, read.connection);
        return read;
    }();
    Read read = defaults;
    ApplySettingsText(text, read.settings, read.connection);
    return read;
}

bool SameConnection(const ConnectionSettings& a, const ConnectionSettings& b) {
    return a.Mode == b.Mode && a.UserId == b.UserId && a.DataFile == b.DataFile &&
           a.HostExePath == b.HostExePath && a.Driver == b.Driver;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = DecodeTextFile(bytes);

    const Read first = ReadOverDefaults(text);
    const QString written = SettingsFileText(first.settings, first.connection);
    const Read second = ReadOverDefaults(written);
    FUZZ_CHECK(first.settings == second.settings, written);
    FUZZ_CHECK(SameConnection(first.connection, second.connection), written);
    FUZZ_CHECK(second.connection.Password.isEmpty(), written);
    FUZZ_CHECK(SettingsFileText(second.settings, second.connection) == written, written);

    // The file's bytes read back as the text written.
    FUZZ_CHECK(DecodeTextFile(EncodeTextFile(written)) == written, written);
    return 0;
}
