// Runs in the game's module before main: the page's arguments (?arg=--level&arg=3 ...), the canvas,
// where the game finds its data, and the player's storage, which the browser keeps in IndexedDB.
Module.arguments = new URLSearchParams(location.search).getAll('arg');
Module.canvas = document.getElementById('canvas');
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  ENV.PARVELLO_DATA = '/data';
  ENV.XDG_DATA_HOME = '/persist';
  FS.mkdir('/persist');
  try {
    FS.mount(IDBFS, {}, '/persist');
  } catch (e) {
    Module.parvelloStorageRefused = String(e);
    return;
  }
  // The game starts once what the browser kept is back in place (or known to be refused).
  addRunDependency('parvello-storage');
  FS.syncfs(true, function (err) {
    if (err) Module.parvelloStorageRefused = String(err && err.message || err);
    removeRunDependency('parvello-storage');
  });
});
