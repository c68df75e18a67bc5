#pragma once
#include <glm/vec2.hpp>

#include "engine/ui/layout/LayoutGroup.h"

namespace engine {

/// Children in cells of cellSize, filling rows (or columns) from a start corner; the cell count
/// per row comes from the width (Flexible) or from constraintCount. The block of cells is placed
/// by padding and childAlignment.
class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    glm::vec2 cellSize{100.0f, 100.0f};
    glm::vec2 spacing{0.0f, 0.0f};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void Arrange() override;
    float PreferredSize(int axis) override;

protected:
    int WriteSettings(float* out) const override
    {
        const float v[8] = {cellSize.x,
                            cellSize.y,
                            spacing.x,
                            spacing.y,
                            static_cast<float>(startCorner),
                            static_cast<float>(startAxis),
                            static_cast<float>(constraint),
                            static_cast<float>(constraintCount)};
        for (int i = 0; i < 8; ++i) out[i] = v[i];
        return 8;
    }

private:
    void CellCounts(int n, int& cx, int& cy) const;
};

}  // namespace engine
