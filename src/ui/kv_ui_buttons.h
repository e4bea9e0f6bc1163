// Every button's id. A click, a key or the focus ring hands one of these to
// Activate; the per-frame button table, the focus order and the tests follow
// the numbers, so a shipped value never moves. A range names its first and
// last id (or its first and a count kept beside the thing it counts).
#pragma once

#include <cstdint>

enum TButtonId : int32_t {
  BTNone = 0,

  // The title menu.
  BTNewCampaign = 1, BTContinue = 2, BTLoadCampaign = 3, BTTitleSettings = 4, BTTitleHelp = 5, BTQuit = 7,
  BTBack = 8, BTReplays = 9, BTPlayOnline = 10,

  // Setting up a campaign; one leader button per seat.
  BTScenario = 20, BTPlayers = 21, BTDifficulty = 22, BTSeed = 23, BTBegin = 24,
  BTFirstLeader = 30, BTLastLeader = 36,

  // The campaign's own menu and the observer's controls.
  BTRoster = 40, BTSave = 42, BTLoad = 43, BTHelp = 44, BTSettings = 45, BTMainMenu = 46, BTPause = 47, BTSpeed = 48,
  // Paging a roster or a chronicle.
  BTPreviousPage = 50, BTNextPage = 51,

  // The order dialog.
  BTCompanion = 60, BTTarget = 61, BTQuantity = 62, BTOption = 63, BTConfirmOrder = 64, BTCancelOrder = 65,
  BTFewer = 66, BTMore = 67,

  // The guide's pages.
  BTPreviousHelp = 70, BTNextHelp = 71,

  // Settings.
  BTMusic = 80, BTMute = 81, BTAIAnimation = 82, BTEffects = 83, BTKeyBindings = 84, BTReducedMotion = 85,
  BTSharpPixels = 86, BTFullscreen = 87, BTFellowshipMarks = 88, BTFirstSteps = 89,

  // A battle's prompts.
  BTFight = 90, BTResolve = 91, BTWithdraw = 92, BTDeployed = 93,

  // One per order, first plus the order (OrderCount of them).
  BTFirstOrder = 100,
  // One per character, first plus the character's id less one.
  BTFirstCharacter = 1001, BTLastCharacter = 1255,
  // The ten save slots, then the load list's paging and its rows (SavesPerPage of them).
  BTFirstSaveSlot = 2001, BTLastSaveSlot = 2010,
  BTNewerSaves = 2090, BTOlderSaves = 2091,
  BTFirstListedSave = 2101,
  // A battle's actions, in the order of the action table.
  BTFirstAction = 3000, BTLastAction = 3010,
  BTMoveAction = 3000, BTMelee = 3001, BTArchery = 3002, BTCharge = 3003, BTMist = 3004, BTDuel = 3005,
  BTFire = 3006, BTExtinguish = 3007, BTRetreat = 3008, BTRestAction = 3009, BTReinforce = 3010,
  // A captive's fate: recruit, hold, release, execute.
  BTFirstCaptiveChoice = 4000, BTLastCaptiveChoice = 4003,
  BTRecruitCaptive = 4000, BTHoldCaptive = 4001, BTReleaseCaptive = 4002, BTExecuteCaptive = 4003,
  // One per key binding (BindingCount of them), and putting them all back.
  BTFirstBinding = 5000, BTResetKeys = 5090,
  // A riot's demand.
  BTPayRiot = 6000, BTRefuseRiot = 6001,

  BTNextReady = 6100, BTRosterSort = 6101, BTRosterFilter = 6102,

  // Choosing a character or a province for an order.
  BTChooseProvince = 6205, BTCancelChoice = 6206, BTPreviousChoices = 6230, BTNextChoices = 6231,
  BTFirstPick = 6301, BTLastPick = 6555,

  // The town's pages (marketplace, downtown, smithy, shipyard) and the way back to its square.
  BTFirstTownPage = 6601, BTLastTownPage = 6604, BTTownSquare = 6605,

  BTHuntFur = 6701,
  BTBeastUnderstood = 6750, BTBeastExpedition = 6751,
  BTReportContinue = 6800,

  // The observer's Escape menu.
  BTResumeObserving = 6900, BTObserveSpeed = 6901, BTObserveChronicle = 6902, BTObserveMainMenu = 6903,

  BTNoticeUnderstood = 7000,
  // The second question before what cannot be undone: keep things as they are, or go ahead.
  BTKeepIt = 7010, BTGoAhead = 7011,
  // The order groups 1 to 9.
  BTFirstGroup = 7001, BTLastGroup = 7009,
  BTMenuBack = 7080,
  BTChronicle = 7090, BTTreaties = 7091, BTChronicleFilter = 7092,
  // The advisor: asking, opening the advised order's dialog filled in, and putting the advice away.
  BTAdvice = 7100, BTFollowAdvice = 7101, BTCloseAdvice = 7102,

  // The Replays list's rows, then the watcher's controls.
  BTFirstListedReplay = 7200, BTLastListedReplay = 7209,
  BTReplayPause = 7300, BTReplaySpeed = 7301, BTReplaySlider = 7302, BTReplayBack = 7303, BTReplayOn = 7304,
  BTExportReplay = 7305, BTCloseReplay = 7306,

  // The Online screens: host, join, the form's fields and its next step, copying the codes, and the list's rows.
  BTHostOnline = 7400, BTJoinOnline = 7401, BTOnlineAddress = 7402, BTOnlineCode = 7403, BTOnlineNext = 7404,
  BTCopyCodes = 7405, BTPasteOnline = 7406,
  BTFirstOnlineRow = 7410, BTLastOnlineRow = 7419,

  // An order shown dimmed, first plus the order: it says why it cannot be given.
  BTFirstRefusedOrder = 8000,
};
