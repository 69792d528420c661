#pragma once
// The message thread in a test: what the framework posts (button clicks by
// key, combo box changes, menu results, text changes) is delivered here.

namespace snurk::test {

// Handles every message posted so far, then returns (a test failure after
// five seconds of a queue that does not run).
void deliverPostedMessages();

} // namespace snurk::test
