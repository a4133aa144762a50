// Checks that only an unprivileged user shows: permission bits bind root not at all.
#pragma once

#include <functional>

namespace tavelin::test {

// Runs check in a child process; as root, the child first becomes the unprivileged user
// "nobody", so that permission bits apply. True when check returned true.
bool RunUnprivileged(const std::function<bool()>& check);

}  // namespace tavelin::test
