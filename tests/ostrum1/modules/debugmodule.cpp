// A library that exports "IsDebug", as a debug build of a game library would.
extern "C" __attribute__((visibility("default"))) int IsDebug()
{
	return 1;
}
