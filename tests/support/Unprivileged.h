#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace TestSupport {

// The account that permission cases run under when the tests run as root (root ignores file modes).
inline constexpr unsigned UnprivilegedId = 65534;
// A second account, for cases where one user sets a trap for another.
inline constexpr unsigned OtherUnprivilegedId = 65533;

// Runs `body` and returns what it returns. As root, the body runs in a child process that has first
// dropped to `id` (user, group, no supplementary groups), so permissions apply to it; an exception in
// the body comes back as "exception: <what>", a failure to drop or a crash as "child: ...".
std::string RunUnprivileged(const std::function<std::string()>& body, unsigned id = UnprivilegedId);

// Lets the unprivileged account own `folder` and everything in it (and search the folders above it)
// when the tests run as root; nothing otherwise.
void GiveToUnprivileged(const std::filesystem::path& folder);

} // namespace TestSupport
