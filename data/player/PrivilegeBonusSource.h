#pragma once

/// What data/ asks of the privilege proxy, which lives with the gun collection: the bonus fractions
/// of the highest bought rung of each ladder. Reached with PrivilegeBonusSource::Current().
class PrivilegeBonusSource {
public:
    virtual ~PrivilegeBonusSource() = default;
    /// Output bonus fraction of the bought output rung (0 for none).
    virtual float CurOutputUpValue() const = 0;
    /// Price cut fraction of the bought gun-sale rung (0 for none).
    virtual float CurGunSaleValue() const = 0;

    /// The privilege proxy of the running container, or null (none registered or not created).
    static PrivilegeBonusSource* Current();
};
