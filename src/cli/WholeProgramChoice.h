// SPDX-License-Identifier: Apache-2.0
#pragma once
// Which invocations the command line's own executable hands to the whole program, before it
// does anything else: those that need what it is linked without (the window toolkit, the
// network link's libraries, the service's, Qt's picture decoders and writers). The pictures an
// invocation names are looked at for it (their first bytes; nothing is consumed), a
// directory comparison's every file too.

#include "CommandLine.h"

namespace ravik {

bool NeedsTheWholeProgram(const Invocation& invocation);

}  // namespace ravik
