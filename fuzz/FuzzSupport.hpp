#pragma once
// What every fuzz target shares: a private scratch folder per process, so that nothing a target
// writes lands outside it, and a silent log, so that millions of rejected inputs do not flood
// the terminal (and do not cost the time of printing them).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace mf::fuzz {

// A folder of this process under the system's temporary folder ($TMPDIR), created on first use
// and removed when the process exits normally.
const std::string& ScratchFolder();
// ScratchFolder() joined with `relative`; its parent folders are created.
std::string ScratchPath(const std::string& relative);
// Replaces the file at `path` with `bytes` (in place: a fuzz input needs no crash safety).
void WriteScratchFile(const std::string& path, std::string_view bytes);
// Drops every log entry from now on.
void SilenceLog();
// Stops the run with `what` on stderr: a broken promise of the code under test.
[[noreturn]] void Violation(const std::string& what);

inline std::string_view AsText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace mf::fuzz
