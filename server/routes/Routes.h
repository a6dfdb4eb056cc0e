/*
 * Gives the request functions one common signature, so that the route table can hold them as plain
 * function pointers and call them alike. A function gets shared services through the context,
 * works on the connection it is handed and reads the sender's id and parameters from the request.
 * It reports through an Outcome, either reply data or an error. A signature that differs from
 * RouteRun no longer fits in a table row.
 */
#pragma once

#include "server/routes/RouteContext.h"

// The rules of the requests, one function each, grouped by the file that holds them; the route
// table (RouteTable.cpp) says which request runs which. Each runs inside the request's
// transaction, after its session and parameters passed.
namespace server::routes {

// The player row, the notices and the story record texts (PlayerRoutes.cpp)
Outcome playerRow(RouteContext&, Connection&, const Request&);
// Takes no parameters. When the economy returns no key value the answer is 0, not an error.
Outcome dailyFreeKey(RouteContext&, Connection&, const Request&);
Outcome latestNotices(RouteContext&, Connection&, const Request&);
// A record that does not exist gives the same WrongArguments as a missing or malformed parameter,
// so the client cannot tell them apart.
Outcome storyRecord(RouteContext&, Connection&, const Request&);
Outcome chapterKeyState(RouteContext&, Connection&, const Request&);
Outcome divergenceRecord(RouteContext&, Connection&, const Request&);
// Both parameters must parse before the story is asked; their order is story, then chapter.
Outcome playerState(RouteContext&, Connection&, const Request&);
Outcome playerStateToContinue(RouteContext&, Connection&, const Request&);

// The account: configuration, session, device, transfer, outside accounts (AccountRoutes.cpp)
Outcome gameConfig(RouteContext&, Connection&, const Request&);
Outcome newSessionPassword(RouteContext&, Connection&, const Request&);
Outcome lastLoginDevice(RouteContext&, Connection&, const Request&);
Outcome mainStoryEnding(RouteContext&, Connection&, const Request&);
Outcome sideStoryStateRecord(RouteContext&, Connection&, const Request&);
Outcome transferCode(RouteContext&, Connection&, const Request&);
// Runs with the session check waived, so the parameters themselves must prove the right to the
// account.
Outcome takeOverAccount(RouteContext&, Connection&, const Request&);
Outcome outsideAccountRecord(RouteContext&, Connection&, const Request&);
Outcome bindOutsideAccount(RouteContext&, Connection&, const Request&);
Outcome rebindOutsideAccount(RouteContext&, Connection&, const Request&);

// Currencies spent and added for the story (SpendRoutes.cpp)
Outcome refuseDiamondGrant(RouteContext&, Connection&, const Request&);
Outcome addOwedKeys(RouteContext&, Connection&, const Request&);
Outcome spendDiamonds(RouteContext&, Connection&, const Request&);
Outcome spendKeys(RouteContext&, Connection&, const Request&);
Outcome unlockBranch(RouteContext&, Connection&, const Request&);
Outcome replayBranch(RouteContext&, Connection&, const Request&);
Outcome unlockBranchWithAd(RouteContext&, Connection&, const Request&);
// A resend runs this again instead of getting a stored reply, so a second run must do no harm.
Outcome finishBranch(RouteContext&, Connection&, const Request&);
Outcome payRevival(RouteContext&, Connection&, const Request&);
Outcome payVoiceInPlay(RouteContext&, Connection&, const Request&);
Outcome useSkipTicket(RouteContext&, Connection&, const Request&);
Outcome buyPaidAnswer(RouteContext&, Connection&, const Request&);
Outcome hiddenKeyTaken(RouteContext&, Connection&, const Request&);
Outcome takeHiddenKey(RouteContext&, Connection&, const Request&);
Outcome countAdClick(RouteContext&, Connection&, const Request&);
Outcome buyUnlimitedReplay(RouteContext&, Connection&, const Request&);
Outcome unlimitedReplays(RouteContext&, Connection&, const Request&);
Outcome unlimitedReplayPrices(RouteContext&, Connection&, const Request&);

// Draws, advertisement rewards, the seven-day reward, skin cards (DrawRoutes.cpp)
Outcome drawsLeft(RouteContext&, Connection&, const Request&);
// Reads the same counter that dailyDraw and adDiamondReward raise, so taking either one ends the
// free draw for that day.
Outcome freeDrawToday(RouteContext&, Connection&, const Request&);
Outcome keyVideosLeft(RouteContext&, Connection&, const Request&);
Outcome oldDailyCounter(RouteContext&, Connection&, const Request&);
// The day's draw is counted before the card is picked, so a later refusal depends on the
// transaction undoing the count.
Outcome dailyDraw(RouteContext&, Connection&, const Request&);
// The reward id is looked up before the draw is counted, so an unknown id costs the player
// nothing.
Outcome adDiamondReward(RouteContext&, Connection&, const Request&);
Outcome adKeyReward(RouteContext&, Connection&, const Request&);
// With a cycle of seven and seven claims, the last taken today, the answer is 7;1. The next day it
// is 1;0.
Outcome sevenDayState(RouteContext&, Connection&, const Request&);
// The reward is picked by claims modulo the cycle length, so a missed day delays the cycle but
// does not restart it.
Outcome sevenDayReward(RouteContext&, Connection&, const Request&);
Outcome skinCards(RouteContext&, Connection&, const Request&);
// Hands out all waiting packs of this size at once: two packs of five give ten cards in one reply.
Outcome fivePaidDraws(RouteContext&, Connection&, const Request&);
Outcome tenPaidDraws(RouteContext&, Connection&, const Request&);
Outcome waitingPaidDraws(RouteContext&, Connection&, const Request&);

// The shop (ShopRoutes.cpp)
Outcome shopItems(RouteContext&, Connection&, const Request&);
Outcome shopItemTexts(RouteContext&, Connection&, const Request&);
Outcome shopEventItems(RouteContext&, Connection&, const Request&);
Outcome shopEventItemValid(RouteContext&, Connection&, const Request&);
Outcome storePurchase(RouteContext&, Connection&, const Request&);
Outcome shopLists(RouteContext&, Connection&, const Request&);

// The story records and side stories (StoryRecordRoutes.cpp)
Outcome setFavourability(RouteContext&, Connection&, const Request&);
Outcome favourabilityRecord(RouteContext&, Connection&, const Request&);
Outcome setWallet(RouteContext&, Connection&, const Request&);
Outcome walletRecord(RouteContext&, Connection&, const Request&);
Outcome setFork(RouteContext&, Connection&, const Request&);
// Its parameter text may grow to the choices cap, set by the fullest chapter.
Outcome setChosenAnswers(RouteContext&, Connection&, const Request&);
Outcome paidAnswersRecord(RouteContext&, Connection&, const Request&);
Outcome recordAchievement(RouteContext&, Connection&, const Request&);
Outcome achievementRecord(RouteContext&, Connection&, const Request&);
Outcome addChapterUnlock(RouteContext&, Connection&, const Request&);
Outcome chapterUnlockFlag(RouteContext&, Connection&, const Request&);
Outcome unlockedChapters(RouteContext&, Connection&, const Request&);
Outcome sideStoryUnlockPermission(RouteContext&, Connection&, const Request&);
Outcome unlockSideStory(RouteContext&, Connection&, const Request&);
Outcome unlockedSideStories(RouteContext&, Connection&, const Request&);
Outcome sideStoryStates(RouteContext&, Connection&, const Request&);
Outcome recordSideStoryFragment(RouteContext&, Connection&, const Request&);
Outcome sideStoryFragmentTotal(RouteContext&, Connection&, const Request&);
Outcome addEmptySideStoryRecords(RouteContext&, Connection&, const Request&);

}  // namespace server::routes
