// Failures as tests compare them.
#pragma once

#include "os/result.h"

namespace tavelin::test {

// 0 for success, else the error's code.
inline int CodeOf(const Status& status) { return status ? 0 : status.error().code; }
template <typename T>
int CodeOf(const Result<T>& result) {
    return result ? 0 : result.error().code;
}

}  // namespace tavelin::test
