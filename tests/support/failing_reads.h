// Reads by offset (pread, which every read of a source goes through) counted, and one of them
// made to fail as a device fails it, with EIO. Linux only.
#pragma once

namespace tavelin::test {

class FailingReads {
  public:
    // Counts the reads from now on, failing none.
    static void Count();
    // The read numbered `read` from now on (from 1) fails; the others are counted.
    static void FailAt(int read);
    // The reads counted since Count or FailAt.
    static int counted();
};

}  // namespace tavelin::test
