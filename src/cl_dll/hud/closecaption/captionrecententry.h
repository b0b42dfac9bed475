// CaptionRecentEntry: when a caption token or sentence was last shown and how
// long it must wait before it shows again, kept under the token's string index.
#pragma once

struct CaptionRecentEntry
{
	int m_nStringIndex = 0;
	int m_nLastTick = 0;
	float m_flLastTime = 0.0f;
	// Fixed when the entry is made.
	float m_flNoRepeatInterval = 0.0f;
};
