#pragma once
// The saved-key table: every key the game keeps in the engine's store, with
// its default, and the read and write primitives every Helper accessor uses.
// A write is durable when it returns; inside a SaveBatch (save_groups.h) it is
// durable, with the rest of its group, when the outermost batch ends.
#include <cstdint>
#include <string>

namespace tarvex {

namespace key {
inline constexpr char kCoin[] = "coin";
inline constexpr char kMovieCoin[] = "movie_coin";
inline constexpr char kGotMovieReward[] = "got_movie_reward";
inline constexpr char kMovieCount[] = "movie_count";
inline constexpr char kMovieTimePrefix[] = "movie_time_";  // + slot, "%s%d"
inline constexpr char kHighScore[] = "highscore";
inline constexpr char kHighScoreHash[] = "highscore_hash";
inline constexpr char kHighCoin[] = "highcoin";
inline constexpr char kHighCoinHash[] = "highcoin_hash";
inline constexpr char kPlayedPrefix[] = "play_";  // + app launch key, "%s%s"
inline constexpr char kVersion[] = "version";
inline constexpr char kReview[] = "review";
inline constexpr char kGameOverCount[] = "game_over_cnt";
inline constexpr char kMuteMusic[] = "mute_me";
inline constexpr char kMuteEffects[] = "mute_se";
inline constexpr char kCurrentBgm[] = "current_bgm";
inline constexpr char kCurrentSoundId[] = "current_sid";
inline constexpr char kPassGdprNotice[] = "pass_gdpr_notice";
inline constexpr char kConsentTime[] = "consent_time";
inline constexpr char kHasConsent[] = "has_consent";
inline constexpr char kIsCcpaUser[] = "is_ccpa_user";
inline constexpr char kIsUsaUser[] = "is_usa_user";
inline constexpr char kNoMoreLogin[] = "no_more_login";
inline constexpr char kNotificationRequested[] = "noti_requested";
inline constexpr char kNewAppId[] = "new_app_id";
inline constexpr char kNewAppName[] = "new_app_name";
inline constexpr char kNewAppWeb[] = "new_app_web";
inline constexpr char kNewAppStore[] = "new_app_store";
inline constexpr char kPopupNewApp[] = "popup_new_app";
inline constexpr char kLastInterstitialShown[] = "last_inter_shown";
}  // namespace key

// Defaults that are not the kind's zero value.
inline constexpr char kNoVersion[] = "-";
inline constexpr char kNoNewAppId[] = "-";
inline constexpr int kNoSoundId = -1;
inline constexpr bool kConsentByDefault = true;

bool readBool(const std::string& key, bool def);
int readInt(const std::string& key, int def);
std::string readString(const std::string& key, const std::string& def);
void writeBool(const std::string& key, bool value);
void writeInt(const std::string& key, int value);
void writeString(const std::string& key, const std::string& value);

// Seconds since the epoch as the store keeps them: narrowed to 32 bits.
inline std::int32_t narrowTime(long long seconds) {
    return static_cast<std::int32_t>(seconds);
}

}  // namespace tarvex
