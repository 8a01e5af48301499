#pragma once
// Saved values that only make sense together. Each group's owner writes its
// values inside one SaveBatch, so they reach the file in one transaction: a
// kill, a crash or a dead battery leaves all of them or none, and a host
// thread's write can neither land between the owner's read and its write nor
// split the group. The kill tests read this table to check every group.
#include <string>
#include <vector>

#include "engine/store.h"

namespace tarvex {

enum class SaveGroup {
    Purchase,          // a power-up's new rank and the purse less its price
    RunCredit,         // a run's coins, both records with their check values, the tips counter
    RewardOffer,       // the coins the next video pays and the flag that it has not paid yet
    RewardPayment,     // the purse, the paid flag and the video's bookkeeping
    PlayBonus,         // the purse and the opened app's played flag
    NewApp,            // a new app's identifier and the notice flags it raises; its name
    ConsentCarryOver,  // an older acceptance time turned into the notice flag, then cleared
    PrivacyRegion,     // the USA and California flags of one classification
    Music,             // the track playing and its audio-engine identifier
};

struct SaveGroupInfo {
    SaveGroup group;
    const char* name;
    std::vector<std::string> keys;
    std::vector<std::string> prefixes;  // composed keys: every key that starts so

    bool holds(const std::string& key) const;
};

// Every group, once each.
const std::vector<SaveGroupInfo>& saveGroups();
const SaveGroupInfo& saveGroupInfo(SaveGroup group);

// A store batch for one group's writes, on the current engine's store. A
// write inside it to a key that no open group lists is a programmer error:
// the kill tests would not see that key, so list it in the table.
class SaveBatch {
public:
    explicit SaveBatch(SaveGroup group);
    ~SaveBatch();
    SaveBatch(const SaveBatch&) = delete;
    SaveBatch& operator=(const SaveBatch&) = delete;

private:
    eng::Store::Batch batch_;
};

// True when no SaveBatch is open on this thread, or one of them lists the key.
bool mayWriteInOpenGroups(const std::string& key);

}  // namespace tarvex
