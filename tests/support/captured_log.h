// A log whose lines a test can read, in UTF-8.
#pragma once

#include <string>
#include <vector>

#include "conversion/conversion_log.h"
#include "tests/support/test_text.h"

namespace tavelin::test {

class CapturedLog : public LogSink {
  public:
    CapturedLog() { log.SetSink(this); }
    void AddLine(std::string_view line) override { lines.push_back(Utf8(line)); }

    ConversionLog log;
    std::vector<std::string> lines;
};

}  // namespace tavelin::test
