#pragma once

namespace restest {

/// Registers every component type a file under resources/ may name.
void RegisterAllTypesForContentChecks();

}  // namespace restest
