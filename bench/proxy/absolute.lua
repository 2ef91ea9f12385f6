-- Sends absolute-form requests, as a browser does to its proxy: wrk connects to the proxy and
-- asks for the origin's URL. TARGET is the origin URL, set in the environment.
local target = os.getenv("TARGET")
wrk.method = "GET"
wrk.path = target
wrk.headers["Host"] = target:match("^http://([^/]+)")
