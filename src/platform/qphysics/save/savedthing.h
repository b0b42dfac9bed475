// CSavedThing: the order in which a joint, joint group, spring or controller
// was made among the things of its environment. A saved thing carries it as
// its id, and a restore puts each list back in that order.
#pragma once

class CSavedThing
{
public:
	int SaveSerial() const { return m_nSaveSerial; }
	void SetSaveSerial(int serial) { m_nSaveSerial = serial; }

private:
	int m_nSaveSerial = 0;
};
