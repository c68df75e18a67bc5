#pragma once

/// What data/ and the SDK layer ask of the supply proxy, which lives with the gun collection: the
/// item grants of an output boost and of air-drop guns, the output rule's boost test and the
/// auto-merge test. Reached with SupplySource::Current().
class SupplySource {
public:
    virtual ~SupplySource() = default;
    /// Adds one output boost.
    virtual void SupplyOutput() = 0;
    /// Drops one batch of air-drop guns (the super batch when isSuper).
    virtual void SupplyKongTouGun(bool isSuper) = 0;
    /// More than offset seconds of the output boost are left.
    virtual bool IsInSupplyOutput(double offset) const = 0;
    /// Auto-merge time is left and the first-run guide is finished.
    virtual bool IsInAutoMixTime() const = 0;

    /// The supply proxy of the running container, or null (none registered or not created).
    static SupplySource* Current();
};
