// The page's side of the browser platform: listens to the page and keeps what the game reads each
// frame (engine/platform/page_signals_web.cpp) in Module.parvelloPage.
Module.parvelloPage = (function () {
  var page = { hidden: document.hidden, backPresses: 0, tilt: null, gestured: false, contextLost: false,
               contextRestores: 0, held: false };

  page.screenAngle = function () {
    if (screen.orientation && typeof screen.orientation.angle === 'number') return screen.orientation.angle;
    return typeof window.orientation === 'number' ? window.orientation : 0;
  };

  // Emscripten's OpenAL plays through Web Audio contexts, which browsers keep suspended until the
  // player touches the page, and which should fall silent while the page is hidden.
  function audioContexts() {
    var list = [];
    if (typeof AL !== 'undefined' && AL.contexts) {
      for (var id in AL.contexts) if (AL.contexts[id] && AL.contexts[id].audioCtx) list.push(AL.contexts[id].audioCtx);
    }
    return list;
  }
  function setAudioRunning(running) {
    audioContexts().forEach(function (ctx) {
      if (running && ctx.state !== 'running') ctx.resume().catch(function () {});
      if (!running && ctx.state === 'running') ctx.suspend().catch(function () {});
    });
  }

  // The first touch asks for what only a gesture may ask for: full screen and the landscape lock on
  // touch devices, and the device's orientation where the browser wants permission for it.
  function onGesture() {
    if (!page.hidden && !page.held) setAudioRunning(true);
    if (page.gestured) return;
    page.gestured = true;
    var root = document.documentElement;
    var touchDevice = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
    if (touchDevice && root.requestFullscreen && !document.fullscreenElement) {
      root.requestFullscreen({ navigationUI: 'hide' }).then(function () {
        if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('landscape');
      }).catch(function () {});
    }
    if (typeof DeviceOrientationEvent !== 'undefined' &&
        typeof DeviceOrientationEvent.requestPermission === 'function') {
      DeviceOrientationEvent.requestPermission().catch(function () {});
    }
  }
  ['pointerdown', 'touchstart', 'keydown'].forEach(function (type) {
    window.addEventListener(type, onGesture, { capture: true, passive: true });
  });

  function setHidden(hidden) {
    page.hidden = hidden;
    setAudioRunning(!hidden && !page.held);
  }

  // Whether the game's frames wait: while the page covers the game (Module.parvelloCovered, set by
  // the page's own notices) or the drawing context is lost. The sound waits with them.
  page.framesHeld = function () {
    var held = !!Module.parvelloCovered || page.contextLost;
    if (held !== page.held) {
      page.held = held;
      setAudioRunning(!held && !page.hidden);
    }
    return held;
  };

  // Phones drop the WebGL context under memory pressure and when switching apps. Without
  // preventDefault the browser never gives it back; once it does, the renderer makes every GPU
  // object again (engine/platform/window.cpp).
  document.addEventListener('webglcontextlost', function (e) {
    e.preventDefault();
    page.contextLost = true;
    console.warn('the drawing context was lost; the game waits until the browser gives it back');
  }, true);
  document.addEventListener('webglcontextrestored', function () {
    page.contextLost = false;
    page.contextRestores++;
  }, true);
  document.addEventListener('visibilitychange', function () { setHidden(document.hidden); });
  window.addEventListener('pagehide', function () { setHidden(true); });
  window.addEventListener('pageshow', function () { setHidden(document.hidden); });

  // The browser's back gesture pops a history entry of the game's own, which is pushed again, so
  // back stays inside the game like the phone's back key.
  if (window.history && history.pushState) {
    history.pushState({ parvello: true }, '');
    window.addEventListener('popstate', function () {
      page.backPresses++;
      history.pushState({ parvello: true }, '');
    });
  }

  window.addEventListener('deviceorientation', function (e) {
    if (e.beta === null || e.gamma === null || e.beta === undefined) return;
    page.tilt = { beta: e.beta, gamma: e.gamma };
  });

  return page;
})();
