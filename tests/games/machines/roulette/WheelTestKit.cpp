/*
 * Gives the wheel's tests one shared reader of the build's archive, and a wheel host whose entry
 * and picture reads both go through that reader.
 */
#include "WheelTestKit.h"

namespace korvella
{

TDataStream& BuiltArchive()
{
    static TDataStream reader = [] {
        TDataStream stream;
        stream.OpenArchive(KORVELLA_RESOURCE_ARCHIVE);
        return stream;
    }();
    return reader;
}

TWheelHost ArchiveWheelHost(std::vector<int>* results)
{
    TWheelHost host;
    host.ReadEntry = [](std::string_view name) { return BuiltArchive().GetStream(name).Copy(); };
    host.ReadPicture = [](std::string_view name) {
        platform::Bitmap32 picture;
        BuiltArchive().LoadPicture(picture, name);
        return picture;
    };
    host.TestMode = [] { return true; };
    // A null list is allowed, and results are then dropped.
    host.Result = [results](int number) {
        if (results)
            results->push_back(number);
    };
    return host;
}

} // namespace korvella
