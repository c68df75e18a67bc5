#pragma once

#include "engine/bridge/JavaObject.h"

/// The thin bridge to the phone's rewarded-video helper class; its static methods are called
/// synchronously and its answers come back as messages to the scene object "MiListener".
class MiCaller {
public:
    static constexpr const char* kJavaClass = "com.corlith.lumo.sdk.mi.MiCaller";
    static constexpr const char* kListenerName = "MiListener";

    /// The Java object; empty until Init.
    static inline engine::JavaObject JavaObj;

    /// Creates the Java object, then the surviving scene object "MiListener" with its listener.
    static void Init();
    /// Static "Load", "Play", "Break"; nothing while the Java object is empty.
    static void Load();
    static void Play();
    static void Break();
    /// Static "IsVideoValid" returned 1; false while the Java object is empty.
    static bool IsVideoValid();
    /// Forgets the Java object (tests).
    static void ResetForTests();
};
