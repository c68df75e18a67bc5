#pragma once

namespace engine {

/// Holds back Awake/OnEnable of every component added while it is the innermost open batch, and
/// delivers them in creation order (hierarchy order when objects are made parent first) when
/// Finish() is called or the batch goes out of scope. Template and scene loaders create all
/// objects and components, read fields and resolve references, then finish the batch.
/// Batches nest (instantiating inside an Awake opens a new one).
class AwakeBatch {
public:
    AwakeBatch();
    ~AwakeBatch();
    AwakeBatch(const AwakeBatch&) = delete;
    AwakeBatch& operator=(const AwakeBatch&) = delete;

    /// Delivers the held-back calls now (once); components of objects inactive in the hierarchy
    /// wake later, at their activation, as usual.
    void Finish();
    /// Drops the batch without calls (a failed load destroys what it made).
    void Abandon();

private:
    int mDepth;
    bool mDone = false;
};

}  // namespace engine
