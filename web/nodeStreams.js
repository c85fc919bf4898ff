// Run before the program under node: its environment is node's, and its
// descriptors 0 and 1 are node's own standard input and output, read and
// written byte for byte (emscripten's default streams decode UTF-8, buffer up
// to a line feed and add one). A failure of node's read or write reaches the
// program as the errno that it names.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  if (!ENVIRONMENT_IS_NODE) return;
  var nodeFs = require('fs');

  // Emscripten's own defaults (USER, HOME, LANG, ...) are dropped where node
  // has no such variable, so that the program sees exactly node's environment.
  if (typeof ENV == 'object') {  // there when the program reads its environment
    for (var name of ['USER', 'LOGNAME', 'PATH', 'PWD', 'HOME', 'LANG', '_']) ENV[name] = undefined;
    for (var key in process.env) ENV[key] = process.env[key];
  }

  function errnoOf(error) {
    return new FS.ErrnoError(error.code in ERRNO_CODES ? ERRNO_CODES[error.code] : ERRNO_CODES.EIO);
  }
  // Device 64:N is node's descriptor N.
  var nodeDescriptor = {
    read: function (stream, buffer, offset, length) {
      try {
        return nodeFs.readSync(FS.minor(stream.node.rdev), buffer, offset, length, null);
      } catch (error) {
        throw errnoOf(error);
      }
    },
    write: function (stream, buffer, offset, length) {
      try {
        return nodeFs.writeSync(FS.minor(stream.node.rdev), buffer, offset, length);
      } catch (error) {
        throw errnoOf(error);
      }
    },
  };
  FS.registerDevice(FS.makedev(64, 0), nodeDescriptor);
  FS.registerDevice(FS.makedev(64, 1), nodeDescriptor);
  FS.mkdev('/dev/node-stdin', FS.makedev(64, 0));
  FS.mkdev('/dev/node-stdout', FS.makedev(64, 1));
  // The standard streams first, then 0 and 1 opened anew: each open takes the
  // lowest free descriptor.
  FS.init();
  FS.close(FS.getStream(0));
  FS.open('/dev/node-stdin', 'r');
  FS.close(FS.getStream(1));
  FS.open('/dev/node-stdout', 'w');
});
