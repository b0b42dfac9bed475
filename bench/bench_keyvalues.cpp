// Key-value text parsing speed, beside RapidJSON parsing the same tree written
// as JSON, over a level-sized text generated here.
#include "ostrum1/keyvalues/keyvalues.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <string>

namespace
{
// Both tree checks compare against this count, so the generator and the checks have to change
// together.
constexpr int ENTITY_COUNT = 24000;
// Ten fields and the block of outputs.
constexpr int KEYS_PER_ENTITY = 11;

// The same entities written twice, once in each syntax. The JSON text is the shorter one, as it
// carries no tabs or line breaks.
struct CEntityText
{
	std::string m_KeyValues;
	std::string m_Json;
};

// About 24000 entities of a dozen keys each, with a nested block of outputs:
// strings, integers, floats and vectors as a level's entity text holds them.
const CEntityText &EntityText()
{
	static CEntityText s_Text;
	// An empty key-value text marks the pair as not built yet. The first call fills both strings
	// and later calls return them as they are, so the building stays out of the timed loops.
	if (!s_Text.m_KeyValues.empty())
		return s_Text;

	std::string &kv = s_Text.m_KeyValues;
	std::string &json = s_Text.m_Json;
	kv = "\"level\"\n{\n";
	json = "{\"level\":{";
	for (int i = 0; i < ENTITY_COUNT; ++i)
	{
		std::string index = std::to_string(i);
		// The differing moduli keep the strings varied: entity 1000 gets 1000 % 977 = 23 and 1000
		// % 313 = 61, hence "23.5 -61 64".
		std::string origin = std::to_string(i % 977) + ".5 " + std::to_string(-(i % 313)) + " 64";
		struct Field
		{
			std::string m_Name;
			std::string m_Text;
			// Chooses whether the JSON value is written bare or in quotes; the key-value text
			// quotes both kinds.
			bool m_bNumber;
		};
		const Field fields[] = {
			{"classname", i % 3 ? "prop_physics" : "func_door", false},
			{"targetname", "entity_" + index, false},
			{"origin", origin, false},
			{"angles", "0 " + std::to_string(i % 360) + " 0", false},
			{"model", "models/props/crate_" + std::to_string(i % 40) + ".mdl", false},
			{"health", std::to_string(50 + i % 200), true},
			{"spawnflags", std::to_string((i * 37) % 4096), true},
			{"speed", std::to_string(i % 400) + ".25", true},
			{"rendercolor", "255 " + std::to_string(i % 256) + " 0", false},
			{"skin", std::to_string(i % 4), true},
		};
		kv += "\t\"entity_" + index + "\"\n\t{\n";
		// The comma goes before each entity but the first, because JSON allows none after the
		// last.
		json += std::string(i ? "," : "") + "\"entity_" + index + "\":{";
		for (const Field &field : fields)
		{
			kv += "\t\t\"" + field.m_Name + "\"\t\t\"" + field.m_Text + "\"\n";
			json += "\"" + field.m_Name + "\":";
			json += field.m_bNumber ? field.m_Text : "\"" + field.m_Text + "\"";
			// A comma can follow every field because the outputs block is still to come after the
			// last one.
			json += ",";
		}
		kv += "\t\t\"outputs\"\n\t\t{\n\t\t\t\"OnTrigger\"\t\t\"relay_" + index + ",Trigger,,0,-1\"\n\t\t\t\"OnKilled\"\t\t\"" +
			  "counter,Add,1,0.5,1\"\n\t\t}\n\t}\n";
		json += "\"outputs\":{\"OnTrigger\":\"relay_" + index + ",Trigger,,0,-1\",\"OnKilled\":\"counter,Add,1,0.5,1\"}}";
	}
	kv += "}\n";
	json += "}}";
	return s_Text;
}

// True when the key-value reader gives the whole tree of the text.
bool KeyValuesTreeIsWhole(const std::string &text)
{
	KeyValues *pKeys = new KeyValues("level");
	pKeys->LoadFromBuffer("level.txt", text.c_str());
	int entities = 0;
	// A second key beside the root would mean that the braces were not read as one tree.
	bool whole = pKeys->GetNextKey() == nullptr;
	for (KeyValues *pEntity = pKeys->GetFirstSubKey(); pEntity && whole; pEntity = pEntity->GetNextKey())
	{
		int keys = 0;
		for (KeyValues *pKey = pEntity->GetFirstSubKey(); pKey; pKey = pKey->GetNextKey())
			++keys;
		KeyValues *pOutputs = pEntity->FindKey("outputs");
		// The outputs block counts as one of the 11 keys, and it must itself hold at least two
		// entries.
		whole = keys == KEYS_PER_ENTITY && pOutputs && pOutputs->GetFirstSubKey() &&
				pOutputs->GetFirstSubKey()->GetNextKey();
		++entities;
	}
	// The loop has no early return, so the tree is released for a failed check too.
	pKeys->Destroy();
	return whole && entities == ENTITY_COUNT;
}

// True when RapidJSON reads the whole tree of the text.
bool JsonTreeIsWhole(const std::string &text)
{
	rapidjson::Document document;
	document.Parse(text.c_str());
	// The order matters: HasMember may be asked of an object only, so IsObject is tested first.
	if (document.HasParseError() || !document.IsObject() || !document.HasMember("level"))
		return false;
	const rapidjson::Value &level = document["level"];
	if (!level.IsObject() || level.MemberCount() != ENTITY_COUNT)
		return false;
	for (const auto &entity : level.GetObject())
	{
		if (!entity.value.IsObject() || entity.value.MemberCount() != KEYS_PER_ENTITY)
			return false;
	}
	return true;
}

void BM_KeyValuesParse(benchmark::State &state)
{
	const std::string &text = EntityText().m_KeyValues;
	if (!KeyValuesTreeIsWhole(text))
	{
		state.SkipWithError("the key-value reader does not give the whole tree");
		return;
	}
	for (auto _ : state)
	{
		KeyValues *pKeys = new KeyValues("level");
		pKeys->LoadFromBuffer("level.txt", text.c_str());
		// Using the first subkey keeps the parse from being optimized away. Building and
		// destroying the tree are both timed.
		benchmark::DoNotOptimize(pKeys->GetFirstSubKey());
		pKeys->Destroy();
	}
	// Bytes are those of this benchmark's own text. The two texts differ in length, so compare the
	// times as well as the rates.
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
	state.counters["text_MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_KeyValuesParse)->Unit(benchmark::kMillisecond);

void BM_RapidJsonParseSameTree(benchmark::State &state)
{
	const std::string &text = EntityText().m_Json;
	if (!JsonTreeIsWhole(text))
	{
		state.SkipWithError("RapidJSON does not read the whole tree");
		return;
	}
	for (auto _ : state)
	{
		// Made anew each round, so that allocating and freeing the tree are timed here as they are
		// for the key-value reader.
		rapidjson::Document document;
		document.Parse(text.c_str());
		benchmark::DoNotOptimize(document.HasParseError());
	}
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
	state.counters["text_MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_RapidJsonParseSameTree)->Unit(benchmark::kMillisecond);
} // namespace
