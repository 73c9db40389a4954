// The services channel to the app's native side (leaderboards, rating,
// sharing, notifications and other device services): one synchronous command
// call and one entry point for reports, like the ads channel. Null in the
// builds we ship: every command answers "" and does nothing.
#pragma once

#include <string>

#include "engine/SceneObject.h"

class KelmarNative : public engine::Component {
 public:
  // Command codes.
  static constexpr int KN_INIT = 100;
  static constexpr int KN_GETITEMKEY = 101;
  static constexpr int KN_UPLOADSCORE = 102;  // message: ScoreUploadMessage
  static constexpr int KN_UPLOADARCHIVE = 103;
  static constexpr int KN_MOREGAME = 104;
  static constexpr int KN_SHOWRANK = 105;  // message: RankDisplayMessage
  static constexpr int KN_SHOWRATE = 106;
  static constexpr int KN_SHOWSHARE = 107;  // message: ShareMessage
  static constexpr int KN_TWITTERSHARE = 108;
  static constexpr int KN_FBLIKE = 109;
  static constexpr int KN_TWITTERFOLLOW = 110;
  static constexpr int KN_GETIEMIKEY = 111;
  static constexpr int KN_VIBRATE = 116;
  static constexpr int KN_CLIPBOARD = 117;
  static constexpr int KN_GETSHARELINK = 118;  // answers the link
  static constexpr int KN_GETLANGUAGE = 119;   // answers the device language's code
  static constexpr int KN_GETLEADERSCORE = 120;
  static constexpr int KN_SHOWACHIEVEMENT = 121;
  static constexpr int KN_MAILUS = 122;
  static constexpr int KN_ADD_LOCALNOTICE = 123;  // message: LocalNoticeMessage
  static constexpr int KN_REMOVE_LOCALNOTICE = 124;
  static constexpr int KN_REGISTER_PHONECALL = 125;  // reports IG_PHONECALL
  static constexpr int KN_UNREGISTER_PHONECALL = 126;
  static constexpr int KN_ISOTHERAUDIO = 127;
  static constexpr int KN_LOGIN_GAMECENTER = 128;  // reports IG_GAMECENTER
  static constexpr int KN_OTHER_GAME = 129;
  static constexpr int KN_REQUEST_LOCALNOTICE = 130;  // reports IG_GRANTEDNOTIFICATION

  // Report types.
  static constexpr int IG_GAMECENTER = 3;
  static constexpr int IG_GRANTEDNOTIFICATION = 4;  // "true" when permission was granted
  static constexpr int IG_PHONECALL = 125;

  // Sends command `type` with text `msg`; returns the answer ("" for none).
  virtual std::string invokeNative(int type, const std::string& msg);
  // Where the native side reports a result.
  virtual void invokeNativeCallback(const std::string& msg);
  // Hands a result (type, message) to the game.
  virtual void NativeCallback(int type, const std::string& msg) = 0;
};
