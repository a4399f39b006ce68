# Sets a launcher counter through libunity (gir1.2-unity-7.0), as Electron
# programs do, then keeps the main loop running for a moment so the library
# can publish it. Usage: unity_counter.py DESKTOP_ID COUNT SECONDS
import sys

import gi

gi.require_version("Unity", "7.0")
from gi.repository import GLib, Unity  # noqa: E402

entry = Unity.LauncherEntry.get_for_desktop_id(sys.argv[1])
entry.set_property("count", int(sys.argv[2]))
entry.set_property("count_visible", True)
loop = GLib.MainLoop()
GLib.timeout_add(int(float(sys.argv[3]) * 1000), loop.quit)
print("set", flush=True)
loop.run()
