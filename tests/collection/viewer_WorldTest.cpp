// The gun viewer on the booted game: opened from the hall's gun button, stepped through the
// levels, equipped with Use, and its muzzle-effect picker.

#include "viewer_Fixture.h"

#include "engine/ui/Button.h"
#include "framework/GameEvent.h"

namespace {

using namespace viewer_test;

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
}

}  // namespace
