#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "data/player/DataInterface.h"
#include "framework/services/SingleManger.h"

// The container only names its proxies: whoever calls one includes that proxy's own header, so a
// change to one proxy rebuilds its users and not every user of the container.
class CfgMuzzleFXProxy;
class PlayerBaseProxy;
class PlayerChallengeProxy;
class PlayerFreeGoldProxy;
class PlayerKVProxy;
class PlayerMixProxy;
class PlayerTaskProxy;
class PlayerSignProxy;
class PlayerLuckDrawProxy;
class PlayerSpeedUpProxy;
class PlayerSupplyProxy;
class PlayerGuideProxy;
class PlayerPrivilegeProxy;
class PlayerShopProxy;
class PlayerBeginProxy;
class PlayerTreasureChestProxy;
class PlayerVideoProxy;
class PlayerAnalysisProxy;
class PlayerPopAdsProxy;
class PlayerBattleProxy;
class StageElementProxy;
class PlayerPendantProxy;

/// The container of the player-data proxies. Declaration order of the fields is the creation, Init
/// and Uninit order: a proxy may rely on the ones before it being initialised.
///
/// The container makes no proxy itself: each subsystem registers the proxies it owns from its
/// module function (data/player's own in RegisterPlayerDataProxies below, a subsystem's in its
/// Register...Proxies()), called at start-up from RegisterStartupTypes before the first Init. To
/// add or move a proxy:
///   - declare its field here (a forward declaration of the class is enough);
///   - in the owning module's registration function write
///         GameDB::RegisterProxy(&GameDB::PlayerVideoProxy);
///     (or pass a factory), in a file that includes the proxy's header;
///   - code of data/ that must call a proxy of a later subsystem does it through an interface
///     declared in data/ (see DataInterface.h) that the proxy implements, reached with
///     GameDB::Instance().As<TheInterface>(&GameDB::ThatField).
/// Moving a proxy to its subsystem is then: the files move, and its registration line moves to
/// that subsystem's function. A field nobody registered stays null.
class GameDB : public SingleManger<GameDB> {
public:
    std::shared_ptr<::PlayerBaseProxy> PlayerBaseProxy;
    std::shared_ptr<::PlayerKVProxy> PlayerKVProxy;
    std::shared_ptr<::PlayerGuideProxy> PlayerGuideProxy;
    std::shared_ptr<::PlayerMixProxy> PlayerMixProxy;
    std::shared_ptr<::PlayerTaskProxy> PlayerTaskProxy;
    std::shared_ptr<::PlayerSignProxy> PlayerSignProxy;
    std::shared_ptr<::PlayerSpeedUpProxy> PlayerSpeedUpProxy;
    std::shared_ptr<::PlayerSupplyProxy> PlayerSupplyProxy;
    std::shared_ptr<::PlayerLuckDrawProxy> PlayerLuckDrawProxy;
    std::shared_ptr<::PlayerBattleProxy> PlayerBattleProxy;
    std::shared_ptr<::PlayerPrivilegeProxy> PlayerPrivilegeProxy;
    std::shared_ptr<::PlayerShopProxy> PlayerShopProxy;
    std::shared_ptr<::PlayerVideoProxy> PlayerVideoProxy;
    std::shared_ptr<::PlayerChallengeProxy> PlayerChallengeProxy;
    std::shared_ptr<::PlayerFreeGoldProxy> PlayerFreeGoldProxy;
    std::shared_ptr<::PlayerBeginProxy> PlayerBeginProxy;
    std::shared_ptr<::PlayerAnalysisProxy> PlayerAnalysisProxy;
    std::shared_ptr<::StageElementProxy> StageElementProxy;
    std::shared_ptr<::PlayerPopAdsProxy> PlayerPopAdsProxy;
    std::shared_ptr<::CfgMuzzleFXProxy> CfgMuzzleFXProxy;
    std::shared_ptr<::PlayerTreasureChestProxy> PlayerTreasureChestProxy;
    std::shared_ptr<::PlayerPendantProxy> PlayerPendantProxy;
    /// True once every proxy's Init has run.
    bool IsInitComplete = false;

    template <class T>
    using Field = std::shared_ptr<T> GameDB::*;
    template <class T>
    using Factory = std::function<std::shared_ptr<T>()>;

    /// Registers the proxy of a field: Init makes it with the factory (a plain new object when
    /// none is given). Registering a field again replaces its factory.
    template <class T>
    static void RegisterProxy(Field<T> field, Factory<T> factory = {})
    {
        Entry entry;
        entry.offset = OffsetOf(field);
        entry.create = [field, factory](GameDB& db) {
            db.*field = factory ? factory() : std::make_shared<T>();
            return std::static_pointer_cast<DataInterface>(db.*field);
        };
        entry.get = [field](GameDB& db) { return std::static_pointer_cast<DataInterface>(db.*field); };
        entry.clear = [field](GameDB& db) { (db.*field).reset(); };
        AddEntry(std::move(entry));
    }
    /// Forgets the registration of a field (tests; a field then stays null).
    template <class T>
    static void UnregisterProxy(Field<T> field)
    {
        RemoveEntry(OffsetOf(field));
    }
    /// Number of registered proxies.
    static std::size_t RegisteredCount();

    /// Creates every registered proxy, then initialises them in declaration order.
    void Init() override;
    using SingleManger<GameDB>::Init;
    /// Tears every proxy down in declaration order and clears the fields.
    void Uninit() override;

    /// Calls fn for every registered proxy field in declaration order (null while not created).
    void ForEachProxy(const std::function<void(const std::shared_ptr<DataInterface>&)>& fn);

    /// The proxy of a field seen through an interface it implements; null when the field is empty
    /// or the proxy does not implement it. The proxy's class need not be known here.
    template <class I, class T>
    I* As(Field<T> field)
    {
        for (const Entry& entry : Entries()) {
            if (entry.offset == OffsetOf(field)) return dynamic_cast<I*>(entry.get(*this).get());
        }
        return nullptr;
    }

private:
    struct Entry {
        std::size_t offset = 0;
        std::function<std::shared_ptr<DataInterface>(GameDB&)> create;
        std::function<std::shared_ptr<DataInterface>(GameDB&)> get;
        std::function<void(GameDB&)> clear;
    };
    // Fields are told apart, and ordered, by their place in the object: declaration order.
    template <class T>
    static std::size_t OffsetOf(Field<T> field)
    {
        const GameDB& db = Instance();
        return static_cast<std::size_t>(reinterpret_cast<const char*>(&(db.*field)) - reinterpret_cast<const char*>(&db));
    }
    static void AddEntry(Entry entry);
    static void RemoveEntry(std::size_t offset);
    static std::vector<Entry>& Entries();
};

/// Registers the proxies that live in data/player. Idempotent; GameDB::Init makes sure it ran.
void RegisterPlayerDataProxies();
/// Puts the player data back to its start: every proxy ends (while the modules they belong to
/// still stand), the record and the device record are forgotten, and the hooks the subsystems
/// filled are emptied (the start-up registers it with engine::StaticResets, after every module).
void ResetPlayerDataStatics();
