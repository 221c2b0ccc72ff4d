// The operating system's calls of the contract, written once for the native back ends.
#include "platform/host/host_platform.h"

InputByte HostPlatform::readInputByte() {
    for (;;) {
        if (standardInputReady(0)) return readStandardInput();
        if (waitForInput()) return InputByte::quitRun();
    }
}
