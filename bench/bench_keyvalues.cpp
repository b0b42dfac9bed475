// Key-value text parsing speed, beside RapidJSON parsing the same tree written
// as JSON, over a level-sized text generated here.
#include "ostrum1/keyvalues/keyvalues.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <string>

namespace
{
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
	if (!s_Text.m_KeyValues.empty())
		return s_Text;

	std::string &kv = s_Text.m_KeyValues;
	std::string &json = s_Text.m_Json;
	kv = "\"level\"\n{\n";
	json = "{\"level\":{";
	for (int i = 0; i < 24000; ++i)
	{
		std::string index = std::to_string(i);
		std::string origin = std::to_string(i % 977) + ".5 " + std::to_string(-(i % 313)) + " 64";
		struct Field
		{
			std::string m_Name;
			std::string m_Text;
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
		json += std::string(i ? "," : "") + "\"entity_" + index + "\":{";
		for (const Field &field : fields)
		{
			kv += "\t\t\"" + field.m_Name + "\"\t\t\"" + field.m_Text + "\"\n";
			json += "\"" + field.m_Name + "\":";
			json += field.m_bNumber ? field.m_Text : "\"" + field.m_Text + "\"";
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

void BM_KeyValuesParse(benchmark::State &state)
{
	const std::string &text = EntityText().m_KeyValues;
	for (auto _ : state)
	{
		KeyValues *pKeys = new KeyValues("level");
		pKeys->LoadFromBuffer("level.txt", text.c_str());
		benchmark::DoNotOptimize(pKeys->GetFirstSubKey());
		pKeys->Destroy();
	}
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
	state.counters["text_MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_KeyValuesParse)->Unit(benchmark::kMillisecond);

void BM_RapidJsonParseSameTree(benchmark::State &state)
{
	const std::string &text = EntityText().m_Json;
	for (auto _ : state)
	{
		rapidjson::Document document;
		document.Parse(text.c_str());
		benchmark::DoNotOptimize(document.HasParseError());
	}
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
	state.counters["text_MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_RapidJsonParseSameTree)->Unit(benchmark::kMillisecond);
} // namespace
