// The sectioned list's cost as a scoreboard uses it: 1,000 players in four
// team sections, each sorted by score (highest first, ties in order of
// joining), one player's record changed (ModifyItem) before each round. The
// list's re-sort (RebuildSortedRows, which rebuilds the display order from
// scratch as the next layout would) beside std::stable_sort of the same item
// IDs, section by section, with the same sort function; the aim is at most
// 1.5 times the plain sort. The layout that follows a re-sort is timed on its
// own: the list's layout step as its Think runs it (PerformLayoutStep: the
// rows placed, the scroll bar the rows overflow set up, the rows placed again
// beside it). Each prints its items; the re-sort also its time over the plain
// sort's (x_stable_sort) when that ran first. The list lives on the host's UI
// services with the sample game's scheme.
//
// All refuse to run when the file system module, the UI services, the scheme
// or the DejaVu faces are missing, when the list does not hold the 1,000
// items, when its order after a re-sort differs from the plain sort's, or when
// its layout does not show the scroll bar.
#include "benchgamefilesystem.h"
#include "benchguibinding.h"
#include "engine/gui/guiservices.h"
#include "engine/gui/schemes.h"
#include "interfaces/iqfilesystem.h"
#include "interfaces/iqguisurface.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/sectionedlistpanel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace benchsectionedlist
{
constexpr int LIST_ITEMS = 1000;
constexpr int LIST_SECTIONS = 4;
constexpr int LIST_WIDE = 600;
constexpr int LIST_TALL = 480;
// Scores come from a small range, so that every section holds ties.
constexpr int SCORE_RANGE = 50;
constexpr const char *SCHEME_FILE = "resource/ClientScheme.res";

// Higher scores first; equal scores keep the order they are met in.
bool SortByScore(qgui::SectionedListPanel *pList, int itemID1, int itemID2)
{
	KeyValues *pData1 = pList->GetItemData(itemID1);
	KeyValues *pData2 = pList->GetItemData(itemID2);
	if (!pData1 || !pData2)
		return false;
	return pData1->GetInt("score") > pData2->GetInt("score");
}

KeyValues *PlayerRecord(int player, int score)
{
	KeyValues *pData = new KeyValues("data");
	pData->SetString("name", ("Player" + std::to_string(player)).c_str());
	pData->SetInt("score", score);
	pData->SetInt("ping", 20 + player % 80);
	return pData;
}

// The list with its players, and the item IDs of each section in the order the
// list's item pool holds them (the order its re-sort meets them in).
class CSectionedListBench
{
public:
	CSectionedListBench() : m_Schemes(&GuiSurface(), &GuiPanels()) { m_strProblem = Load(); }
	CSectionedListBench(const CSectionedListBench &) = delete;
	CSectionedListBench &operator=(const CSectionedListBench &) = delete;

	const std::string &Problem() const { return m_strProblem; }
	qgui::SectionedListPanel &List() { return *m_pList; }

	// The next round's change: one player, in turn, takes a new score.
	void ChangeOnePlayer()
	{
		const int itemID = m_ItemIDs[m_nRound % LIST_ITEMS];
		KeyValues *pData = PlayerRecord(m_nRound % LIST_ITEMS, (m_nRound * 31 + 7) % SCORE_RANGE);
		m_pList->ModifyItem(itemID, m_pList->GetItemSection(itemID), pData);
		pData->Destroy();
		++m_nRound;
	}
	// The same order as the list's re-sort, by std::stable_sort of each section's IDs, into sorted.
	void StableSortSections(std::vector<int> &sorted)
	{
		sorted.clear();
		qgui::SectionedListPanel *pList = m_pList.get();
		for (const std::vector<int> &section : m_SectionItemIDs)
		{
			const std::size_t nStart = sorted.size();
			sorted.insert(sorted.end(), section.begin(), section.end());
			std::stable_sort(sorted.begin() + static_cast<std::ptrdiff_t>(nStart), sorted.end(),
							 [pList](int a, int b) { return SortByScore(pList, a, b); });
		}
	}
	// The list's display order.
	std::vector<int> ListOrder()
	{
		std::vector<int> order;
		for (int row = 0; row < m_pList->GetItemCount(); ++row)
			order.push_back(m_pList->GetItemIDFromRow(row));
		return order;
	}

private:
	std::string Load()
	{
		IQFileSystem *pFileSystem = benchlevel::BenchGameFileSystem();
		if (!pFileSystem)
			return "the file system module or the sample game directory is missing";
		HScheme hScheme = 0;
		const std::string bindProblem = m_Binding.Bind(GuiSurface(), m_Schemes, *pFileSystem, SCHEME_FILE, hScheme);
		if (!bindProblem.empty())
			return bindProblem;

		m_pList = std::make_unique<qgui::SectionedListPanel>(nullptr, "Scoreboard");
		m_pList->SetScheme(hScheme);
		m_pList->SetBounds(0, 0, LIST_WIDE, LIST_TALL);
		m_pList->ApplySchemeSettingsIfNeeded();
		m_SectionItemIDs.resize(LIST_SECTIONS);
		for (int section = 0; section < LIST_SECTIONS; ++section)
		{
			m_pList->AddSection(section + 1, ("Team" + std::to_string(section + 1)).c_str(), &SortByScore);
			m_pList->AddColumnToSection(section + 1, "name", "Name", 0, 300);
			m_pList->AddColumnToSection(section + 1, "score", "Score", qgui::SectionedListPanel::COLUMN_RIGHT, 100);
			m_pList->AddColumnToSection(section + 1, "ping", "Ping", qgui::SectionedListPanel::COLUMN_RIGHT, 100);
		}
		for (int player = 0; player < LIST_ITEMS; ++player)
		{
			KeyValues *pData = PlayerRecord(player, (player * 7919) % SCORE_RANGE);
			const int itemID = m_pList->AddItem(player % LIST_SECTIONS + 1, pData);
			pData->Destroy();
			if (itemID < 0)
				return "the list refused player " + std::to_string(player);
			m_ItemIDs.push_back(itemID);
			m_SectionItemIDs[player % LIST_SECTIONS].push_back(itemID);
		}
		// Item IDs are pool indices handed out in turn: the pool's order is the order of addition.
		for (int i = 0; i < LIST_ITEMS; ++i)
		{
			if (m_ItemIDs[i] != i)
				return "player " + std::to_string(i) + " got item ID " + std::to_string(m_ItemIDs[i]);
		}
		int wide = 0, tall = 0;
		m_pList->GetContentSize(wide, tall);
		if (m_pList->GetItemCount() != LIST_ITEMS)
			return "the list holds " + std::to_string(m_pList->GetItemCount()) + " items";
		if (tall < LIST_ITEMS * 20)
			return "the rows take " + std::to_string(tall) + " pixels";
		ChangeOnePlayer();
		m_pList->RebuildSortedRows();
		std::vector<int> expected;
		StableSortSections(expected);
		if (ListOrder() != expected)
			return "the list's order differs from std::stable_sort's";
		m_pList->InvalidateLayout();
		m_pList->PerformLayoutStep();
		qgui::Panel *pScrollBar = m_pList->FindChildByName("SectionedScrollBar");
		if (!pScrollBar || !pScrollBar->IsVisible())
			return "the list's layout does not show its scroll bar";
		return "";
	}

	CSchemeManager m_Schemes;
	benchguibinding::CBenchGuiBinding m_Binding;
	std::unique_ptr<qgui::SectionedListPanel> m_pList;
	std::vector<int> m_ItemIDs;
	std::vector<std::vector<int>> m_SectionItemIDs;
	int m_nRound = 0;
	std::string m_strProblem;
};

CSectionedListBench *ReadyBench(benchmark::State &state)
{
	static CSectionedListBench s_Bench;
	if (!s_Bench.Problem().empty())
	{
		state.SkipWithError(s_Bench.Problem().c_str());
		return nullptr;
	}
	return &s_Bench;
}

double g_flStableSortSeconds = 0.0;

double SecondsSince(std::chrono::steady_clock::time_point start)
{
	return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_SectionedListStableSort(benchmark::State &state)
{
	CSectionedListBench *pBench = ReadyBench(state);
	if (!pBench)
		return;
	std::vector<int> sorted;
	sorted.reserve(LIST_ITEMS);
	double flSeconds = 0.0;
	for (auto _ : state)
	{
		pBench->ChangeOnePlayer();
		const auto start = std::chrono::steady_clock::now();
		pBench->StableSortSections(sorted);
		benchmark::DoNotOptimize(sorted.data());
		const double flRound = SecondsSince(start);
		state.SetIterationTime(flRound);
		flSeconds += flRound;
	}
	g_flStableSortSeconds = flSeconds / static_cast<double>(state.iterations());
	state.counters["items"] = LIST_ITEMS;
}

void BM_SectionedListResort(benchmark::State &state)
{
	CSectionedListBench *pBench = ReadyBench(state);
	if (!pBench)
		return;
	qgui::SectionedListPanel &list = pBench->List();
	double flSeconds = 0.0;
	for (auto _ : state)
	{
		pBench->ChangeOnePlayer();
		const auto start = std::chrono::steady_clock::now();
		list.RebuildSortedRows();
		const double flRound = SecondsSince(start);
		state.SetIterationTime(flRound);
		flSeconds += flRound;
	}
	flSeconds /= static_cast<double>(state.iterations());
	state.counters["items"] = LIST_ITEMS;
	if (flSeconds > 0.0 && g_flStableSortSeconds > 0.0)
		state.counters["x_stable_sort"] = flSeconds / g_flStableSortSeconds;
}

void BM_SectionedListLayoutAfterResort(benchmark::State &state)
{
	CSectionedListBench *pBench = ReadyBench(state);
	if (!pBench)
		return;
	qgui::SectionedListPanel &list = pBench->List();
	for (auto _ : state)
	{
		pBench->ChangeOnePlayer();
		list.RebuildSortedRows();
		const auto start = std::chrono::steady_clock::now();
		list.InvalidateLayout();
		list.PerformLayoutStep();
		state.SetIterationTime(SecondsSince(start));
	}
	state.counters["items"] = LIST_ITEMS;
}
} // namespace benchsectionedlist

BENCHMARK(benchsectionedlist::BM_SectionedListStableSort)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(benchsectionedlist::BM_SectionedListResort)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(benchsectionedlist::BM_SectionedListLayoutAfterResort)->Unit(benchmark::kMicrosecond)->UseManualTime();
