/*
 * Keeps a pretended latency per client slot in one shared CFakeLag and lets a console command set
 * or list it. Slots count from 1 while the array counts from 0, so Set, Get and Channel check the
 * range and subtract one. A channel handed out points into that array, so a later Set or Reset
 * shows through it at once.
 */
#include "engine/network/fakelag.h"

#include "engine/console/hostconsole.h"
#include "ostrum0/dbg.h"

#include <climits>
#include <cstdlib>

namespace
{
// A whole number from the text that an int holds, or false: a larger one
// must not wrap round to a slot or latency in range.
bool ParseWhole(const char *pszText, long &value)
{
	char *pszEnd = nullptr;
	value = std::strtol(pszText, &pszEnd, 10);
	// With a 64-bit long, 4294967297 is refused here, where a cast to int would make it slot 1.
	// Text with no digits, or with a tail as in "12ms", fails as well.
	return pszEnd != pszText && *pszEnd == '\0' && value >= INT_MIN && value <= INT_MAX;
}

void PrintFakeLags()
{
	bool bAny = false;
	for (int index = 1; index <= CFakeLag::MAX_SLOTS; ++index)
	{
		if (FakeLag().Get(index) == 0)
			continue;
		Msg("net_fakelag: slot %d answers %d ms\n", index, FakeLag().Get(index));
		bAny = true;
	}
	if (!bAny)
		Msg("net_fakelag: no slot has a latency\n");
}
} // namespace

CFakeLag &FakeLag()
{
	static CFakeLag s_FakeLag;
	return s_FakeLag;
}

bool CFakeLag::Set(int nEntityIndex, int ms)
{
	if (nEntityIndex < 1 || nEntityIndex > MAX_SLOTS || ms < 0 || ms > MAX_LAG_MS)
		return false;
	// GetAvgLatency reports this in seconds: 150 here reads as 0.15.
	m_Channels[static_cast<size_t>(nEntityIndex - 1)].m_nLagMs = ms;
	return true;
}

int CFakeLag::Get(int nEntityIndex) const
{
	if (nEntityIndex < 1 || nEntityIndex > MAX_SLOTS)
		return 0;
	return m_Channels[static_cast<size_t>(nEntityIndex - 1)].m_nLagMs;
}

IQChannelInfo *CFakeLag::Channel(int nEntityIndex)
{
	if (nEntityIndex < 1 || nEntityIndex > MAX_SLOTS)
		return nullptr;
	return &m_Channels[static_cast<size_t>(nEntityIndex - 1)];
}

void CFakeLag::Reset()
{
	for (CChannel &channel : m_Channels)
		channel.m_nLagMs = 0;
}

void RegisterFakeLagCommand(CHostConsole &console)
{
	console.RegisterCommand("net_fakelag", "Pretend client slot SLOT's connection is MS milliseconds late.",
							[](const CCommandArgs &args) {
								long slot = 0;
								long ms = 0;
								// The conditions run left to right: Set is reached after both
								// numbers parse, and its refusal of a range leads to the same
								// usage text.
								if (args.ArgC() == 1)
									PrintFakeLags();
								else if (args.ArgC() != 3 || !ParseWhole(args.Arg(1), slot) ||
										 !ParseWhole(args.Arg(2), ms) ||
										 !FakeLag().Set(static_cast<int>(slot), static_cast<int>(ms)))
									Msg("net_fakelag <slot> <ms>: the latency of client slot 1 .. %d, 0 .. %d ms\n",
										CFakeLag::MAX_SLOTS, CFakeLag::MAX_LAG_MS);
								else
									Msg("net_fakelag: slot %ld answers %ld ms\n", slot, ms);
							});
}
