/*
 * Builds the sound hooks as small closures that look up the player record or the supply source on
 * each call, so hooks made before a record is loaded pick it up later without being set again.
 */
#include "app/startup/SoundDefaults.h"

#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerSimpleData.h"
#include "data/player/SupplySource.h"

namespace {

// The switches of a new player are on, so sound works before a record is loaded.
std::function<bool()> Reader(bool PlayerSimpleData::*field)
{
    return [field] {
        const auto& data = ClientDataManager::Instance().SimpleData;
        return data ? (*data).*field : true;
    };
}

std::function<void(bool)> Writer(bool PlayerSimpleData::*field)
{
    return [field](bool value) {
        // With no record loaded the new value is dropped, and the matching reader goes on
        // answering true.
        if (const auto& data = ClientDataManager::Instance().SimpleData) {
            (*data).*field = value;
        }
    };
}

}  // namespace

SoundHooks SoundDefaults()
{
    SoundHooks h;
    h.getMusicToggle = Reader(&PlayerSimpleData::MusicToggle);
    h.getSoundToggle = Reader(&PlayerSimpleData::SoundToggle);
    h.getShakeToggle = Reader(&PlayerSimpleData::ShakeToggle);
    h.setMusicToggle = Writer(&PlayerSimpleData::MusicToggle);
    h.setSoundToggle = Writer(&PlayerSimpleData::SoundToggle);
    h.setShakeToggle = Writer(&PlayerSimpleData::ShakeToggle);
    h.isInSupplyOutput = [] {
        // Answers false while there is no GameDB, before the supply source is asked at all.
        if (!GameDB::HasInstance()) {
            return false;
        }
        const SupplySource* supply = SupplySource::Current();
        return supply && supply->IsInSupplyOutput(0.0);
    };
    return h;
}
