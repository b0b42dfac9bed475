// EngineClientEntityTest: client entities (BaseEntityTest) with a fake engine
// client service, whose local player is entity 1, and console commands run as
// the engine runs them (the words in, the command reads them back).
#pragma once

#include "../input/inputfixture.h"
#include "baseentityfixture.h"

#include <string>
#include <utility>
#include <vector>

namespace baseentitytest
{
class EngineClientEntityTest : public BaseEntityTest
{
protected:
	void SetUp() override
	{
		BaseEntityTest::SetUp();
		g_pEngineClient = &m_Engine;
	}
	void TearDown() override
	{
		g_pEngineClient = nullptr;
		BaseEntityTest::TearDown();
	}
	// The registered console command of that name, run with the words.
	void Run(std::vector<std::string> words)
	{
		m_Engine.m_Args = std::move(words);
		ConCommandBase *pEntry = ConCommandBase::FindCommand(m_Engine.m_Args[0].c_str());
		ASSERT_NE(pEntry, nullptr) << m_Engine.m_Args[0];
		static_cast<ConCommand *>(pEntry)->Dispatch();
	}

	inputtest::CFakeEngineClient m_Engine;
};
} // namespace baseentitytest
