// The sending of a kind's test sample: at once, to every player.
#pragma once

class CBaseTempEntity;

void SendTestSampleToAll(CBaseTempEntity &kind);
