// The game's user messages. The client registers the same list, so the order
// here is the numbering both sides use.
#include "game_shared/usermessages.h"

void RegisterGameUserMessages(CUserMessages &messages)
{
	messages.Register("Geiger", 1);
	messages.Register("Train", 1);
	messages.Register("HudText", -1);
	messages.Register("SayText", -1);
	messages.Register("HudMsg", -1);
	messages.Register("ResetHUD", 1);
	messages.Register("GameTitle", 0);
	messages.Register("ShowMenu", -1);
	messages.Register("Shake", 13);
	messages.Register("Fade", 10);
	messages.Register("QGUIMenu", -1);
	messages.Register("Battery", 2);
	messages.Register("Damage", 18);
	messages.Register("VoiceMask", 9);
	messages.Register("RequestState", 0);
	messages.Register("CloseCaption", 6);
	messages.Register("SquadMemberDied", 0);
	messages.Register("AmmoDenied", 2);
	messages.Register("CreditsMsg", 1);
	messages.Register("Mana", -1);
	messages.Register("Journal", -1);
	messages.Register("HudTitle", -1);
	messages.Register("SurvivalModeStart", -1);
	messages.Register("SurvivalModeEnd", -1);
	messages.Register("SurvivalModeReset", -1);
}
