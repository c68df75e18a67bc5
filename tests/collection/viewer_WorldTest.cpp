// The gun viewer on the booted game: opened from the hall's gun button, stepped through the
// levels, equipped with Use, and its muzzle-effect picker.

#include "viewer_Fixture.h"

#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/ui/Button.h"
#include "framework/GameEvent.h"

namespace {

using namespace viewer_test;

// A probe that prints where things are and compares no values. It opens the viewer on an equipped
// gun with four pieces, prints the panel's texts, follows the preview camera and the model over
// five frames, then lists each active mesh of the model with its size and place. It fails by
// itself when the viewer cannot open or the camera or model is missing.
TEST_F(ViewerTest, Explore)
{
    Seed seed;
    seed.bag = Bag({12});
    seed.equipPendants = "300013|300025|300033|0|300053|0";
    seed.totalPendants = "300013_1|300025_1|300033_1|300053_1";
    Boot(seed);
    OpenViewer();
    GunPropertyView& p = Panel();
    std::cout << Text(p.LevelText) << " " << Text(p.ShangHaiText) << " " << p.ShangHaiSlider.Get()->value() << " "
              << Text(p.SheSuText) << " " << Text(p.RongLiangText) << " " << Text(p.JingZhuDuText) << " "
              << Text(p.HuanDanSuDuText) << " " << Text(p.GunOutPutText) << "\n";
    // Printed one frame at a time, so a camera or model that is still moving after the opening
    // shows up as changing numbers.
    for (int i = 0; i < 5; ++i) {
        world->RunFrames(1);
        const glm::vec3 c = p._weaponCamera.Get()->position();
        const glm::vec3 m = p.GetWeapon()->transform()->position();
        std::cout << "frame cam " << c.x << " " << c.y << " " << c.z << " model " << m.x << " " << m.y << " " << m.z
                  << " parent " << (p._weaponCamera.Get()->parent() ? p._weaponCamera.Get()->parent()->gameObject()->name() : "-") << "\n";
    }
    engine::Transform* cam = p._weaponCamera.Get();
    engine::GameObject* model = p.GetWeapon();
    ASSERT_TRUE(cam && model);
    // The forward vector is printed with both positions, so one can work out whether the model
    // lies in front of the camera.
    const glm::vec3 c = cam->position(), f = cam->forward(), m = model->transform()->position();
    std::cout << "cam " << c.x << " " << c.y << " " << c.z << " fwd " << f.x << " " << f.y << " " << f.z << " model " << m.x
              << " " << m.y << " " << m.z << " layer " << model->layer() << "\n";
    for (engine::MeshFilter* f : model->GetComponentsInChildren<engine::MeshFilter>(false)) {
        // Extents are half sizes in the mesh's own space, so they have to be multiplied by the
        // printed scale to get world sizes; the scale shown is the x axis alone.
        const auto& b = f->sharedMesh()->bounds();
        const glm::vec3 w = f->transform()->position();
        std::cout << f->gameObject()->name() << " ext " << b.extents.x << "," << b.extents.y << "," << b.extents.z << " at "
                  << w.x << "," << w.y << "," << w.z << " scale " << f->transform()->lossyScale().x << "\n";
    }
}

}  // namespace
