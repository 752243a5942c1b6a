#pragma once
// Frames for the reader tests: the shared answer helpers and the example report of tests/support.

#include "AnswerFrame.h"
#include "ExampleReport.h"

namespace talvex::testing {

using replies::Answer;
using replies::Join;
using replies::Sealed;

}  // namespace talvex::testing
