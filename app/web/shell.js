// Runs in the game's module before main: the page's arguments (?arg=--level&arg=3 ...), the canvas,
// where the game finds its data, its culture, and the player's storage, which the browser keeps in
// IndexedDB.
Module.arguments = new URLSearchParams(location.search).getAll('arg');
Module.canvas = document.getElementById('canvas');
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  ENV.PARVELLO_DATA = '/data';
  ENV.XDG_DATA_HOME = '/persist';
  // The culture the game writes numbers and dates in: the page's own locale, as Intl reports it.
  try {
    ENV.LANG = Intl.DateTimeFormat().resolvedOptions().locale;
  } catch (e) {
    ENV.LANG = navigator.language || 'C';
  }
  FS.mkdir('/persist');
  // Without IndexedDB (some private modes, sandboxed frames) the folder stays in memory.
  var available;
  try {
    available = !!window.indexedDB;
  } catch (e) {
    available = false;
  }
  if (!available) {
    Module.parvelloStorageRefused = 'no IndexedDB';
    return;
  }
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
