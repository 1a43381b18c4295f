#pragma once
// What the guides and the screens agree on: the names under which screens
// publish their layouts (`guideManager::registerSymbols`), the members the
// step scripts name in those layouts, the hooks the scripts call and the
// hooks screens register that no script calls. Screens use these constants in
// place of literals, and a test checks every step script against them, so a
// renamed button shows up as a failing test instead of a guide stuck for good.
//
// Resume points (when a screen calls `guideManager::resume` with its agent,
// which ends a `waitForResume` step):
//   card draw            right after registering "dealcenter"; when a single draw's
//                        result effect ends; when the ten-card view is closed
//   mail                 once shown with its list arrived and not empty; when a
//                        mail's reward popup closes
//   friends              0.5 s after it is shown
//   activity centre      when shown
//   award popup          when its close button is pressed
//   management centre    at the end of show; when bt_lineup_adjust is pressed; at
//                        every hide (the formation view and the screen itself)
//   training centre      when shown; 0.5 s after its closing effect ends
//   player training,     when shown and when hidden
//   equipment
//   star training        when shown; when the 100 % success-rate notice closes
//   breakthrough         when shown
//   training result      when it closes
//   stadium's footballer when its cards are built; after a card is tapped
//   page
//   match choice         when the entry effect of its four entries ends
//   world tour, stage    when shown
//   map, versus screen
//   treble and world     when the challenge counts have arrived and the cards
//   champion challenges  are built
//   arena                when its opponent list has arrived and is built
// The main screen and the match result screen never resume: guides wait there
// on buttons only.

#include <array>
#include <string_view>

namespace velmora::tutorial {

// ---- Layout names, with the screen that registers each ----
namespace layout {
inline constexpr std::string_view mainui = "mainui";                          // main screen
inline constexpr std::string_view team = "team";                              // management centre
inline constexpr std::string_view lineup = "lineup";                          // its line-up editor, at each build
inline constexpr std::string_view match = "match";                            // match choice
inline constexpr std::string_view matchContinents = "match_continents";       // world tour
inline constexpr std::string_view matchMap = "match_map";                     // stage map
inline constexpr std::string_view battlePrepare = "battle_prepare_teaminfo";  // pre-match versus screen
inline constexpr std::string_view battleFinish = "battle_finish";             // match result screen
inline constexpr std::string_view dealcenter = "dealcenter";                  // card draw (its own child agent)
inline constexpr std::string_view mail = "mail";                              // mail
inline constexpr std::string_view train = "train";                            // training centre
inline constexpr std::string_view trainEquip = "train_equip";                 // equipment screen
inline constexpr std::string_view trainRemove = "train_remove";               // player training
inline constexpr std::string_view trainScoop = "train_scoop";                 // star training
inline constexpr std::string_view trainBreak = "train_break";                 // breakthrough
inline constexpr std::string_view trainFinish = "train_finish";               // training result panel
inline constexpr std::string_view stadium = "stadium";                        // stadium
inline constexpr std::string_view friends = "friend";                         // friends
inline constexpr std::string_view lottery = "lottery";                        // daily lottery
inline constexpr std::string_view activity = "activity";                      // activity centre

inline constexpr std::array<std::string_view, 20> all = {
    mainui,       team,        lineup,  match,   matchContinents, matchMap,    battlePrepare,
    battleFinish, dealcenter,  mail,    train,   trainEquip,      trainRemove, trainScoop,
    trainBreak,   trainFinish, stadium, friends, lottery,         activity};
}  // namespace layout

// ---- Members the step scripts name, by layout ----
namespace member {
// "mainui"
inline constexpr std::string_view mainuiTeam = "bt_mainui_team";
inline constexpr std::string_view mainuiTask = "bt_mainui_task";
inline constexpr std::string_view mainuiLottery = "bt_mainui_lottery";
inline constexpr std::string_view mainuiPlayers = "bt_mainui_players";
inline constexpr std::string_view mainuiMail = "bt_mainui_mail";
inline constexpr std::string_view mainuiStadium = "bt_mainui_stadium";
// "team"
inline constexpr std::string_view managecenterClose = "bt_managecenter_close";
inline constexpr std::string_view managecenterHelp = "bt_managecenter_q";
inline constexpr std::string_view lineupAdjust = "bt_lineup_adjust";
inline constexpr std::string_view formationClose = "bt_formation_close";
// "lineup"
inline constexpr std::string_view lineupReplace = "bt_lineup_replace";
// "match"
inline constexpr std::string_view stageClose = "bt_stage_close";
// "match_continents"
inline constexpr std::string_view continentsClose = "bt_continents_close";
// "match_map"
inline constexpr std::string_view mainClose = "bt_main_close";
inline constexpr std::string_view mainStart = "bt_main_start";
inline constexpr std::string_view mainLeft = "bt_main_left";                  // the neighbouring country
inline constexpr std::string_view matchMapDiamond = "bt_match_map_diamond";   // the ten-stage award
inline constexpr std::string_view nationalTeam = "bt_matchmap_nationalteam";  // the national-team stage
// "battle_prepare_teaminfo"
inline constexpr std::string_view vsBack = "bt_vs_back";
inline constexpr std::string_view vsStart = "bt_vs_start";
// "battle_finish"
inline constexpr std::string_view balanceBack = "bt_balance_back";          // back to the main screen
inline constexpr std::string_view balanceContinue = "bt_balance_continue";  // back to the menu of the match
// "dealcenter"
inline constexpr std::string_view dealcenterClose = "bt_dealcenter_close";
// "mail"
inline constexpr std::string_view mailReceive = "bt_mailright_receive";
inline constexpr std::string_view mailClose = "bt_mail_close";
// "train"
inline constexpr std::string_view trainClose = "bt_train_close";
// "train_equip"
inline constexpr std::string_view trainequipRole0 = "bt_trainequip_role_0";
inline constexpr std::string_view trainequipClose = "bt_trainequip_close";
// "train_remove"
inline constexpr std::string_view trainremoveStart = "bt_trainremove_start";
inline constexpr std::string_view trainremoveClose = "bt_trainremove_close";

// Widgets that hooks wait on inside lists (not looked up by the runner).
inline constexpr std::string_view continentNormal = "bt_main_normal";              // countinentsSelector
inline constexpr std::string_view frameclubButton = "bt_frameclub_button";         // guideClub, guidecountryChall
inline constexpr std::string_view arenaTeamSelection = "bt_arena_team_selection";  // guideArena, fifth row
inline constexpr std::string_view peopleRole = "bt_people_2_role";                 // guidewaitButton, fifth card
inline constexpr std::string_view roleButton = "bt_role_button";  // guideAddTapCallback, guidestadiumCallback
inline constexpr std::string_view frametrainButton = "bt_frametrain_button";       // guidTrainCenter(option)
inline constexpr std::string_view dealcenterStartPrefix = "bt_dealcenter_start_";  // guideDeal(kind): + kind
inline constexpr std::string_view framemailBg = "bt_framemail_bg";                 // guideMailCallback, first row
}  // namespace member

struct LayoutMember {
    std::string_view layout, member;
};
// Every (layout, member) pair a step script may name with waitButton,
// lockButton or unlockButton.
inline constexpr std::array<LayoutMember, 30> scriptMembers = {{
    {layout::mainui, member::mainuiTeam},
    {layout::mainui, member::mainuiTask},
    {layout::mainui, member::mainuiLottery},
    {layout::mainui, member::mainuiPlayers},
    {layout::mainui, member::mainuiMail},
    {layout::mainui, member::mainuiStadium},
    {layout::team, member::managecenterClose},
    {layout::team, member::managecenterHelp},
    {layout::team, member::lineupAdjust},
    {layout::team, member::formationClose},
    {layout::lineup, member::lineupReplace},
    {layout::match, member::stageClose},
    {layout::matchContinents, member::continentsClose},
    {layout::matchMap, member::mainClose},
    {layout::matchMap, member::mainStart},
    {layout::matchMap, member::mainLeft},
    {layout::matchMap, member::matchMapDiamond},
    {layout::matchMap, member::nationalTeam},
    {layout::battlePrepare, member::vsBack},
    {layout::battlePrepare, member::vsStart},
    {layout::battleFinish, member::balanceBack},
    {layout::battleFinish, member::balanceContinue},
    {layout::dealcenter, member::dealcenterClose},
    {layout::mail, member::mailReceive},
    {layout::mail, member::mailClose},
    {layout::train, member::trainClose},
    {layout::trainEquip, member::trainequipRole0},
    {layout::trainEquip, member::trainequipClose},
    {layout::trainRemove, member::trainremoveStart},
    {layout::trainRemove, member::trainremoveClose},
}};

// ---- Hooks the step scripts call (registered with guideManager::registerHook) ----
// Each takes the continuation first, then the step's arguments; one that waits
// on a widget restricts touches to it and continues on its tap.
namespace hook {
inline constexpr std::string_view matchChoice = "guidMatchChoice";                   // match choice (screen name)
inline constexpr std::string_view continentsSelector = "countinentsSelector";        // world tour, waits
inline constexpr std::string_view removeCountryUinode = "guideRemoveCountryUinode";  // world tour
inline constexpr std::string_view addListenersUinode = "guideAddListenersUinode";    // world tour
inline constexpr std::string_view removeUinode = "guideRemoveUinode";                // stage map
inline constexpr std::string_view turnEffect = "guideTurneffect";                    // treble challenge "club"
inline constexpr std::string_view club = "guideClub";                                // treble challenge, waits
inline constexpr std::string_view countryEffect = "guidecountryEffect";              // world champion challenge
inline constexpr std::string_view countryChall = "guidecountryChall";                // world champion, waits
inline constexpr std::string_view arena = "guideArena";                              // arena, waits (fifth)
inline constexpr std::string_view waitButton = "guidewaitButton";                    // management centre, waits
inline constexpr std::string_view addTapCallback = "guideAddTapCallback";            // management centre, waits
inline constexpr std::string_view trainCenter = "guidTrainCenter";                   // training centre (option), waits
inline constexpr std::string_view selectCardsEquip = "guideSelectCardsEquip";        // equipment screen
inline constexpr std::string_view equipGroup = "guideEquipGroup";                    // equipment screen (slot)
inline constexpr std::string_view equip = "guideEquip";                              // equipment screen
inline constexpr std::string_view selectCards = "guideSelectCards";                  // player training
inline constexpr std::string_view selectMaterial = "selectCards";                    // player training
inline constexpr std::string_view scoopSelectCards = "guideScoopSelectCards";        // star training
inline constexpr std::string_view stadiumCallback = "guidestadiumCallback";          // stadium page, waits
inline constexpr std::string_view deal = "guideDeal";                                // card draw (kind), waits
inline constexpr std::string_view unlockDeal = "guideUnLockButton";                  // card draw (kind)
inline constexpr std::string_view mailCallback = "guideMailCallback";                // mail, waits (first row)

inline constexpr std::array<std::string_view, 23> called = {matchChoice,
                                                            continentsSelector,
                                                            removeCountryUinode,
                                                            addListenersUinode,
                                                            removeUinode,
                                                            turnEffect,
                                                            club,
                                                            countryEffect,
                                                            countryChall,
                                                            arena,
                                                            waitButton,
                                                            addTapCallback,
                                                            trainCenter,
                                                            selectCardsEquip,
                                                            equipGroup,
                                                            equip,
                                                            selectCards,
                                                            selectMaterial,
                                                            scoopSelectCards,
                                                            stadiumCallback,
                                                            deal,
                                                            unlockDeal,
                                                            mailCallback};

// Registered by screens, called by no script.
inline constexpr std::string_view showLottery = "guideShowLottery";                    // main screen
inline constexpr std::string_view mainuiBallevOff = "guideMainuiballevOff";            // main screen
inline constexpr std::string_view posCard = "guidePosCard";                            // management centre
inline constexpr std::string_view disableUinode = "guideDisableUinode";                // stage map
inline constexpr std::string_view countrySelect = "guideCountrySelect";                // superseded stage map
inline constexpr std::string_view trainBreakL = "guidTrainBreakL";                     // breakthrough
inline constexpr std::string_view eatSelectCards = "guideEatSelectCards";              // star training
inline constexpr std::string_view stopRtAgent = "stoprtAgent";                         // stadium page
inline constexpr std::string_view resumeAgent = "resumeAgent";                         // stadium page
inline constexpr std::string_view oneSelectionCallback = "guideoneSelectionCallback";  // stadium page
inline constexpr std::string_view stadiumDisableUinode = "guideStadiumDisableUinode";  // stadium page
inline constexpr std::string_view switchSelect = "guideSwitchSelect";                  // activity centre
inline constexpr std::string_view levelActivityReward = "guideLevelActivityReward";    // activity centre
inline constexpr std::string_view gamesEndCallback = "guidegamesEndCallback";          // mini-game end panel

inline constexpr std::array<std::string_view, 14> uncalled = {
    showLottery,         mainuiBallevOff, posCard,     disableUinode,        countrySelect,        trainBreakL,
    eatSelectCards,      stopRtAgent,     resumeAgent, oneSelectionCallback, stadiumDisableUinode, switchSelect,
    levelActivityReward, gamesEndCallback};
}  // namespace hook

// Screen names guidMatchChoice is asked to open.
namespace screen {
inline constexpr std::string_view worldTour = "worldTourChallenge";
inline constexpr std::string_view club = "club";
inline constexpr std::string_view countryChallenge = "countryChallenge";
inline constexpr std::string_view arena = "arena";
}  // namespace screen

}  // namespace velmora::tutorial
