#pragma once

/// Placeholder start-up call of the RaveloGDT edition.
class GDTAndroid {
public:
    static void START_APP() {}
};
