// The Solver: the program's own logic, run once from top to bottom.
#pragma once

namespace qroot {

void solverMain();

}  // namespace qroot
